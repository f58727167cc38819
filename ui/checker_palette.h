// The data checker palette "Verify Data".
#pragma once
#include "basic_suite.h"

VLErr CreateCheckerPalette(PluginRef self);
