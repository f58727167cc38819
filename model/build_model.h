// The model build: rebuilds "modelpara" from the current document.
#pragma once
#include "basic_suite.h"

// Empties the model and rebuilds it step by step from the layer role list of
// "documentdata"; the first failing step's code is returned and leaves a
// partial model with valid 0. On success the number of fold steps and the
// model frame go to the display controls and the view environment.
VLErr BuildModel();

// The build after the collection, for callers that put the segments into
// the model themselves (tests, benchmarks): as BuildModel, with the base point
// given instead of read (NaN: the model's centre) and no artwork texture.
VLErr BuildAroundBasePoint(double baseX, double baseY);
