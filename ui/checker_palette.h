// The data checker palette "Verify Data" (dialog "Data Checker"): per view
// (vertices, segments, planes) a show mode, a play mode, a speed, a show
// button and a play button, and the precision slider of the model build.
#pragma once
#include <cstdint>

#include "basic_suite.h"

// Item ids that other parts (the vlhost check command, tests) press.
enum CheckerItem : int32_t {
  kCheckVerticesShowMode = 10,
  kCheckVerticesPlayMode = 11,
  kCheckSegmentsShowMode = 12,
  kCheckSegmentsPlayMode = 13,
  kCheckPlanesShowMode = 14,
  kCheckPlanesPlayMode = 15,
  kCheckVerticesSpeed = 16,
  kCheckVerticesShow = 17,
  kCheckVerticesPlay = 18,
  kCheckSegmentsSpeed = 19,
  kCheckSegmentsShow = 20,
  kCheckSegmentsPlay = 21,
  kCheckPlanesSpeed = 22,
  kCheckPlanesShow = 23,
  kCheckPlanesPlay = 24,
  kCheckPrecision = 26,
  kCheckReset = 29,
};

// Creates the palette from dialog 16132 and stores it in checkerPalette of
// the globals. Called once at start-up after the parameter blocks exist.
VLErr CreateCheckerPalette(PluginRef self);

// The precision a slider value 0..40 stands for, 10^(1 - v / 10), and the
// slider value of a precision, floor(10 × (1 - log10 p)) kept in 0..40.
double PrecisionOfSliderValue(int32_t value);
int32_t SliderValueOfPrecision(double precision);
