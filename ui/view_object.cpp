// Life cycle of the ViewObject. The window context and the tessellator come
// with the viewer palette; until it exists the record holds its initial values.
#include "ui/view_object.h"

#include <cstring>

#include "shell/plugin_codes.h"

VLErr InitViewObject(ViewObject* view) {
  if (!view) return kMissingDataErr;
  std::memset(view, 0, sizeof *view);
  view->offscreenWidth = 1;
  view->offscreenHeight = 1;
  view->offscreenBitsPerPixel = 24;
  return kNoErr;
}

VLErr FreeViewObject(ViewObject* view) {
  if (!view) return kMissingDataErr;
  return kNoErr;
}
