#include "ui/layer_map_palette.h"

VLErr CreateLayerMapPalette(PluginRef) { return kNoErr; }
