// CheckerSettings: what the data checker shows for vertices, segments and planes.
#pragma once
#include <cstdint>

#include "basic_suite.h"

struct CheckerSettings {
  int32_t verticesShow, verticesPlay, verticesSpeed;  // show 0 valid / 1 all; play 1 at once / 2 progressively
  int32_t segmentsShow, segmentsPlay, segmentsSpeed;
  int32_t planesShow, planesPlay, planesSpeed;
};

VLErr InitCheckerSettings(CheckerSettings* settings);
