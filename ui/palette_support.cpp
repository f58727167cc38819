// Palette procedure entries and palette docking preferences.
#include "ui/palette_support.h"

#include <cstdio>

#include "shell/plugin_globals.h"
#include "shell/suite_bracket.h"
#include "shell/suites.h"

namespace {

enum { kPreferenceKeyMax = 64, kDockGroupMax = 256 };

// How much of a palette must lie on the screen for a person to reach it: its
// title strip, and this much of its width.
enum { kReachableStrip = 16, kReachableWidth = 32 };

void PreferenceKey(char* key, const char* stem, const char* field) {
  std::snprintf(key, kPreferenceKeyMax, "%s%s", stem, field);
}

// True when a palette of this width at `where` can be reached on the screen.
// Without screen dimensions every place counts as reachable.
bool OnScreen(HostPixelPoint where, int32_t width) {
  ADMRect screen = {0, 0, 0, 0};
  sADMBasic->GetScreenDimensions(&screen);
  if (screen.right <= screen.left || screen.bottom <= screen.top) return true;
  return where.v >= screen.top && where.v + kReachableStrip <= screen.bottom &&
         where.h + width >= screen.left + kReachableWidth && where.h + kReachableWidth <= screen.right;
}

}  // namespace

PaletteEntry EnterPalette() {
  PaletteEntry entry = {AcquireCallbackSuites() == kNoErr, nullptr};
  return entry;
}

PaletteEntry EnterPaletteWithContext(ADMDialogRef dialog) {
  PaletteEntry entry = EnterPalette();
  if (!entry.ok) return entry;
  HostAppContextRef context = nullptr;
  if (sContext->PushAppContext(sADMDialog->GetPluginRef(dialog), &context) == kNoErr)
    entry.context = context;
  else
    entry.ok = false;
  return entry;
}

void LeavePalette(PaletteEntry* entry) {
  if (entry->context) sContext->PopAppContext(entry->context);
  entry->context = nullptr;
  ReleaseCallbackSuites();
}

bool ApplyPaletteDocking(ADMDialogRef dialog, const char* stem, int32_t defaultDockCode,
                         ADMPoint defaultLocation, int32_t width, int32_t height) {
  char key[kPreferenceKeyMax];
  char group[kDockGroupMax] = kDefaultDockGroup;
  PreferenceKey(key, stem, "DockGroup");
  if (sPreference->GetStringPreference(kPalettePreferencePrefix, key, group, sizeof group) || !*group)
    std::snprintf(group, sizeof group, "%s", kDefaultDockGroup);
  int32_t code = defaultDockCode;
  PreferenceKey(key, stem, "DockCode");
  if (sPreference->GetIntegerPreference(kPalettePreferencePrefix, key, &code)) code = defaultDockCode;
  HostPixelPoint where = {defaultLocation.h, defaultLocation.v};
  PreferenceKey(key, stem, "Location");
  // A place saved on another screen (or a larger one) is out of reach here.
  if (sPreference->GetPointPreference(kPalettePreferencePrefix, key, &where) || !OnScreen(where, width))
    where = {defaultLocation.h, defaultLocation.v};

  ADMRect bounds = {where.h, where.v, where.h + width, where.v + height};
  sADMDialog->SetBoundsRect(dialog, &bounds);
  sADMDialogGroup->SetDialogGroupInfo(dialog, group, code);
  return (code & kADMDockShownBits) == kADMDockShownBits;
}

void SavePaletteDocking(ADMDialogRef dialog, const char* stem) {
  char key[kPreferenceKeyMax];
  char group[kDockGroupMax] = "";
  int32_t code = 0;
  if (sADMDialogGroup->GetDialogGroupInfo(dialog, group, sizeof group, &code) == kNoErr) {
    PreferenceKey(key, stem, "DockCode");
    sPreference->PutIntegerPreference(kPalettePreferencePrefix, key, code);
    PreferenceKey(key, stem, "DockGroup");
    sPreference->PutStringPreference(kPalettePreferencePrefix, key, group);
  }
  ADMRect bounds;
  sADMDialog->GetBoundsRect(dialog, &bounds);
  PreferenceKey(key, stem, "Location");
  sPreference->PutPointPreference(kPalettePreferencePrefix, key, HostPixelPoint{bounds.left, bounds.top});
}

int32_t FollowPaletteVisibility(ADMNotifierRef notifier, HostMenuItemRef menuItem) {
  int32_t shown = sADMNotifier->IsNotifierType(notifier, kADMShowWindowNotifier)   ? 1
                  : sADMNotifier->IsNotifierType(notifier, kADMHideWindowNotifier) ? 0
                                                                                   : -1;
  if (shown >= 0 && menuItem) sMenu->CheckItem(menuItem, shown);
  return shown;
}

void ForgetPalette(ADMDialogRef dialog, const char* stem, ADMDialogRef* handle) {
  SavePaletteDocking(dialog, stem);
  *handle = nullptr;
}

void SetDialogTexts(ADMDialogRef dialog, int32_t stringList, int32_t titleIndex, int32_t firstItem,
                    int32_t lastItem) {
  char text[128];
  if (sADMBasic->GetIndexString(gGlobals->self, stringList, titleIndex, text, sizeof text) == kNoErr)
    sADMDialog->SetText(dialog, text);
  for (int32_t id = firstItem; id <= lastItem; id++) SetItemText(dialog, id, stringList, id);
}

void SetItemText(ADMDialogRef dialog, int32_t item, int32_t stringList, int32_t index) {
  char text[128];
  ADMItemRef ref = sADMDialog->GetItem(dialog, item);
  if (ref && sADMBasic->GetIndexString(gGlobals->self, stringList, index, text, sizeof text) == kNoErr)
    sADMItem->SetText(ref, text);
}
