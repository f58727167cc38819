#include "ui/display_palette.h"

VLErr CreateDisplayPalette(PluginRef) { return kNoErr; }
