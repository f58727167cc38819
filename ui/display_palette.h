// The display control palette: effect, orientation, lights, background, resolution, export.
#pragma once
#include "basic_suite.h"

VLErr CreateDisplayPalette(PluginRef self);
