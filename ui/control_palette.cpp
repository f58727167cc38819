#include "ui/control_palette.h"

VLErr CreateControlPalette(PluginRef) { return kNoErr; }
