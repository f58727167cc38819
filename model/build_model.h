// The model build: rebuilds "modelpara" from the current document.
#pragma once
#include "basic_suite.h"

// Empties the model and rebuilds it step by step from the layer role list of
// "documentdata"; the first failing step's code is returned and leaves a
// partial model with valid 0. On success the number of fold steps and the
// model frame go to the display controls and the view environment.
VLErr BuildModel();

// The steps around the base point, for callers that put the segments and the
// base point into the model themselves (tests, benchmarks). Before it: the
// topology of the segments, the model's frame and the demotion of short
// creases.
VLErr BuildSegmentFrame();
// After it: faces, planes, containers, the base plane and the fold orders;
// sets valid on success.
VLErr BuildPanelsAndFolds();
