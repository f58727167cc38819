// The base point: the point the user marked with the base plane tool, around
// whose panel the carton folds.
#pragma once
#include "basic_suite.h"

// Build step 7: the base point from the document's marker, or the model's
// centre when there is none.
VLErr ReadBasePoint();
// Makes the model's base point vertex at (x, y), replacing any earlier one.
VLErr SetBasePoint(double x, double y);
