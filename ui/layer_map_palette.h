// The layer mapping palette "Layer Mapping".
#pragma once
#include "basic_suite.h"

VLErr CreateLayerMapPalette(PluginRef self);
