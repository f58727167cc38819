// The palettes are made by the dialog manager's palette suites; until they are
// served, start-up makes none.
#include "ui/palettes.h"

VLErr CreateViewerPalette(PluginRef) { return kNoErr; }
VLErr CreateControlPalette(PluginRef) { return kNoErr; }
VLErr CreateDisplayPalette(PluginRef) { return kNoErr; }
VLErr CreateLayerMapPalette(PluginRef) { return kNoErr; }
VLErr CreateCheckerPalette(PluginRef) { return kNoErr; }
void DestroyPalettes() {}
