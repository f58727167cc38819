// The drawer and icon suites: drawing in draw procedures and pictures of the
// module's resources.
#include "host/adm/dialog_manager.h"
#include "host/adm/suite_tables.h"

namespace vlhost {
namespace {

adm::Drawer* Find(ADMDrawerRef ref) {
  return DialogManager::Current() ? DialogManager::Current()->Resolve(ref) : nullptr;
}

void DrawerGetBoundsRect(ADMDrawerRef ref, ADMRect* bounds) {
  if (!bounds) return;
  adm::Drawer* drawer = Find(ref);
  *bounds = drawer ? ADMRect{0, 0, drawer->area.right - drawer->area.left,
                             drawer->area.bottom - drawer->area.top}
                   : ADMRect{0, 0, 0, 0};
}

void DrawerSetADMColor(ADMDrawerRef ref, int32_t colour) {
  if (adm::Drawer* drawer = Find(ref)) drawer->colour = adm::ColourValue(colour);
}

void DrawerDrawRect(ADMDrawerRef ref, const ADMRect* rect) {
  if (adm::Drawer* drawer = Find(ref); drawer && rect) adm::FrameRect(*drawer, *rect);
}

void DrawerFillRect(ADMDrawerRef ref, const ADMRect* rect) {
  if (adm::Drawer* drawer = Find(ref); drawer && rect) adm::FillRect(*drawer, *rect);
}

void DrawerDrawLine(ADMDrawerRef ref, const ADMPoint* start, const ADMPoint* end) {
  if (adm::Drawer* drawer = Find(ref); drawer && start && end) adm::DrawLine(*drawer, *start, *end);
}

void DrawerDrawText(ADMDrawerRef ref, const char* text, const ADMPoint* where) {
  if (adm::Drawer* drawer = Find(ref); drawer && text && where) adm::DrawText(*drawer, text, *where);
}

void DrawerDrawPicture(ADMDrawerRef ref, int32_t pictureId, const ADMPoint* where) {
  adm::Drawer* drawer = Find(ref);
  if (!drawer || !where) return;
  if (const rsrc::Image* image = DialogManager::Current()->Picture(pictureId))
    adm::DrawImage(*drawer, *image, *where);
}

ADMIconRef IconGetFromResource(PluginRef, int32_t iconId) {
  return DialogManager::Current() ? DialogManager::Current()->IconFromResource(iconId) : nullptr;
}

}  // namespace

const ADMDrawerSuite kADMDrawerSuiteTable = {DrawerGetBoundsRect, DrawerSetADMColor, DrawerDrawRect,
                                             DrawerFillRect,      DrawerDrawLine,    DrawerDrawText,
                                             DrawerDrawPicture};

const ADMIconSuite kADMIconSuiteTable = {IconGetFromResource};

}  // namespace vlhost
