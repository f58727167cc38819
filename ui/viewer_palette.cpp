// The viewer palette; made once the dialog manager's palette suites are used.
#include "ui/viewer_palette.h"

VLErr CreateViewerPalette(PluginRef) { return kNoErr; }
void DestroyPalettes() {}
