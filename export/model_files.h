// What the 3D model writers share: the model frame (y up, metres, the base
// plane's centre at the origin, the carton standing on its base), the
// artwork as PNG and whole-or-nothing writing of a model's files.
#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "basic_suite.h"

struct Plane;
struct Texture;

constexpr double kModelMetresPerPoint = 0.0254 / 72.0;

// How the drawing frame lies in the model's: the base plane's centre (the
// middle of its corners' box, drawing coordinates) at the origin, the flat
// layout in the x-z plane, y up on the side of the base the folded carton
// stands on.
struct ModelFrame {
  double baseCentre[2];
  double up;  // +1 when the carton rises on the base's printed side, -1 on its back
};

// The frame of the built model: the carton rises on the side of the base
// where most of the folded panels' area lies in the fold's last state (the
// printed side when none is folded). The panel walk's result when it fails.
VLErr ChooseModelFrame(ModelFrame* frame);
// A drawing-frame vector in the model frame, in metres: drawing x, z and -y,
// or x, -z and y when the carton rises on the base's back.
void ToModelFrame(const ModelFrame& frame, double x, double y, double z, double out[3]);
// The three surfaces of a panel's board, each its own material in a model.
enum BoardSurface { kPrintedSurface, kBackSurface, kEdgeSurface };
// One triangle corner of a board in its panel's frame, with the surface's
// unit normal there and the flat layout's texture coordinates under it.
using BoardCorner = void (*)(BoardSurface surface, const double position[3], const double normal[3], double s,
                             double t, void* data);
// Every triangle of a panel's board, three corners to a triangle, wound
// counter-clockwise seen from outside: the printed face (the viewer's own
// tessellation, facing +z), the back (facing -z), then, with a caliper above
// 0, the band of its cut edges.
void ForEachBoardCorner(const Plane* panel, double caliper, BoardCorner corner, void* data);
// The artwork texture as PNG bytes, top row first; empty when it cannot be
// encoded.
std::vector<unsigned char> EncodeArtworkPng(const Texture& t);

using ModelFile = std::pair<std::filesystem::path, std::string>;
// Writes every file under a temporary name beside it, then renames them all;
// on a failure none of them is left, false.
bool WriteModelFiles(const std::vector<ModelFile>& files);
