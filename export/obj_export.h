// The folded carton as a Wavefront OBJ: the frame the viewer shows, with an
// MTL file and the artwork PNG beside it.
#pragma once
#include "basic_suite.h"

struct Texture;

// Writes the built model to `path` (NAME.obj) with NAME.mtl and, when `art`
// has pixels, NAME.png beside it, in the glTF export's frame and
// units: y up, metres, the base plane's centre at the origin. Every file is
// written in full or not at all: "fe01" without a built model, "fe03" when a
// file cannot be made or written.
VLErr WriteObjModel(const char* path, const Texture& art);
