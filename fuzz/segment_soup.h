// The byte form of a segment soup for the model fuzz target: a header (base
// point, failing allocation) and segment records whose coordinates are mostly
// on a coarse grid, so that random bytes make crossings, overlaps and
// duplicates, with escapes for NaN, infinities, huge values, raw doubles and
// near-misses of the previous coordinate.
//
// Header: flags (1 base point follows, 2 failing allocation follows), then the
// allocation number as two bytes, then the base point's two coordinates.
// Record: flags (1 crease, 2 curved, 4 starts at the previous end, 8 order
// follows as a signed byte, 16 angle follows as a signed byte × 1.5 degrees),
// then the start (unless 4), two control points (if 2) and the end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/model_rig.h"

namespace vlfuzz {

struct Soup {
  bool hasBase = false;
  vlrig::Point base{};
  int failAllocation = 0;  // 0: none
  std::vector<vlrig::Segment> segments;
};

// More segments are ignored, and curves past the first few are straight: the
// insertion's cost grows with the square of the pieces, and a long run on
// sheer size finds nothing.
constexpr size_t kMaxSoupSegments = 256;
constexpr int kMaxSoupCurves = 8;

Soup DecodeSoup(const uint8_t* data, size_t size);
std::string EncodeSoup(const Soup& soup);

}  // namespace vlfuzz
