// RefreshModel: the rebuild that every palette shares. It rebuilds the model,
// keeps the animation range and the frame slider in step with it, undoes the
// document changes the build made and reports a failure.
#pragma once
#include "basic_suite.h"

// Builds the model; on success sets lastFrame from the step count and keeps
// currentFrame at the same relative position (rewinds it when the model came
// from another document). On a failure reports it and, for the codes that
// leave flat segments to look at, switches the viewer to the segments view
// and shows it. Returns the build's code unchanged.
VLErr RefreshModel();
