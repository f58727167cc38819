// Layouts shared by the plane and hinge tree tests.
#pragma once
#include "model_fixture.h"

// A panel 0..100 square with a crease-bordered flap (40..60 x 40..70) cut
// into its middle.
std::vector<PathSpec> FlapInPanel();
// Base panel 0..100 square with a flap above and below, each carrying a sub-flap.
std::vector<PathSpec> FlapsWithSubFlaps(int32_t flapOrder = kAutomaticOrder);
// An n x n grid of 10-point panels inside a cut frame.
std::vector<PathSpec> Grid(int n);
