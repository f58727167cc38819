// The viewer palette "Vorlap 3D Viewer" and the destruction of every palette.
#pragma once
#include "basic_suite.h"

VLErr CreateViewerPalette(PluginRef self);
// Destroys every palette that exists: progress, layer mapping, data checker,
// display control, control, viewer.
void DestroyPalettes();
