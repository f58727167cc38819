// Crease parameters: the fold direction, angle and order that every crease
// path carries as text tags, and how they read into the model.
#pragma once
#include <cstdint>

#include "art_suites.h"

#define kCreaseDirTag "VL3D_Dir"      // "inside" or "outside"
#define kCreaseAngleTag "VL3D_Angle"  // degrees, "%f"
#define kCreaseOrderTag "VL3D_Order"  // "%d"; 128 is automatic
#define kCreaseOutsideText "outside"

// Fold angles run from a crease that does not fold to one folded flat.
constexpr float kMinFoldAngle = 0;
constexpr float kMaxFoldAngle = 180;
constexpr float kDefaultFoldAngle = 90;

// The order and signed angle (negative for a fold to the outside) of a
// crease path. Never fails: a tag that is missing or cannot be read gives the
// default (inside, 90, 128), an angle outside 0..180 gives 90 and an order
// outside -127..128 gives 128.
void ReadCreaseParameters(HostArtRef path, int32_t* order, float* angle);
