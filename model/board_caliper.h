// The board caliper of a design: the thickness of the board the carton is
// made of, a document setting kept as a text tag on the top-level group of
// the Cut layer, in millimetres.
#pragma once
#include "basic_suite.h"
#include "board_caliper_limits.h"  // kMaxCaliperMm, ValidCaliper, ParseCaliper

#define kCaliperTag "VL3D_Caliper"

// Folding carton board; also what a document without the tag, or with a
// value out of range, folds with.
constexpr double kDefaultCaliperMm = 0.4;
constexpr double kPointsPerMm = 72.0 / 25.4;

// The caliper of the current document, from the first layer of the Cut role
// in the layer role list: the tag's value, else the default. Never fails.
double ReadBoardCaliper();
// Stores the caliper on every layer of the Cut role. "me01" when the
// document has no Cut layer; "fe01" for a value ValidCaliper refuses.
VLErr WriteBoardCaliper(double mm);
