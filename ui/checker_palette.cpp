#include "ui/checker_palette.h"

VLErr CreateCheckerPalette(PluginRef) { return kNoErr; }
