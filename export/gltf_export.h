// The folded carton as a glTF 2.0 model: a node per drawn panel in the hinge
// tree with the walk's own hinge transforms, the fold animation as their
// channels, the artwork as the front faces' texture.
#pragma once
#include "basic_suite.h"

struct Texture;

// Writes the built model to `path`: binary glTF for a .glb name, the proof
// page around it for an .html name, else JSON glTF with NAME.bin and, when
// the artwork is captured, NAME.png beside it.
// The front faces carry `art` when it has pixels. The rest pose is the
// viewer's current frame. Every file is written in full or not at all:
// "fe01" without a built model, "fe03" when a file cannot be made or
// written.
VLErr WriteGltfModel(const char* path, const Texture& art);
