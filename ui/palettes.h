// Creation and destruction of the plug-in's palettes.
#pragma once
#include "basic_suite.h"

VLErr CreateViewerPalette(PluginRef self);
VLErr CreateControlPalette(PluginRef self);
VLErr CreateDisplayPalette(PluginRef self);
VLErr CreateLayerMapPalette(PluginRef self);
VLErr CreateCheckerPalette(PluginRef self);
// Destroys every palette that exists: progress, layer mapping, data checker,
// display control, control, viewer.
void DestroyPalettes();
