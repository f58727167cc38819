// The layer mapping palette: its creation, docking, the layer list refilled
// from the layer role list, and the role buttons that store a role on the
// selected layer. Entries keep no link to their records; a record is found
// again by the entry's text.
#include "ui/layer_map_palette.h"

#include "model/layer_roles.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"
#include "shell/plugin_globals.h"
#include "shell/suites.h"
#include "ui/palette_support.h"

namespace {

constexpr int32_t kLayerMapDialogId = 16133;
constexpr const char* kLayerMapDialogName = "Layer Mapping";
constexpr int32_t kLayerMapStrings = 26400;
constexpr int32_t kTitleIndex = 20;  // "Layer Mapping"
constexpr int32_t kTitleBytes = 256;

constexpr const char* kDockingStem = "LayerMappingDlg";
constexpr int32_t kDefaultDockCode = 0x40201;
constexpr int32_t kPaletteWidth = 212, kPaletteHeight = 161;

// The role buttons in the order of their roles.
struct RoleButton {
  int32_t item;
  int32_t role;
};
const RoleButton kRoleButtons[] = {
    {kLayerMapCut, kRoleCut},
    {kLayerMapCrease, kRoleCrease},
    {kLayerMapArtwork, kRoleArtwork},
    {kLayerMapOther, kRoleOther},
};

VLErr sInitResult = kNoErr;

ADMItemRef PaletteItem(int32_t id) {
  return gGlobals && gGlobals->layerMapPalette ? sADMDialog->GetItem(gGlobals->layerMapPalette, id)
                                               : nullptr;
}

ADMListRef LayerList() { return sADMItem->GetList(PaletteItem(kLayerMapList)); }

// Exactly the button of `role` on (none for a value that is no role), all
// four enabled or disabled.
void SetRoleButtons(int32_t role, bool enabled) {
  for (const RoleButton& b : kRoleButtons) {
    ADMItemRef item = PaletteItem(b.item);
    sADMItem->SetBooleanValue(item, b.role == role);
    sADMItem->Enable(item, enabled);
  }
}

void ClearRoleButtons() { SetRoleButtons(-1, false); }

// The record of the active entry, and the entry; false when there is none
// or its text names no record.
bool ActiveRecord(ADMEntryRef* entry, LayerMapRec** record) {
  *entry = sADMList->GetActiveEntry(LayerList());
  if (!*entry) return false;
  char name[kLayerNameMax + 1] = "";
  sADMEntry->GetText(*entry, name, sizeof name);
  *record = nullptr;
  return !FindLayerRecord(name, record) && *record;
}

void LayerListNotify(ADMItemRef, ADMNotifierRef notifier) {
  PaletteEntry palette = EnterPalette();
  if (palette.ok && gDocumentData &&
      sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier)) {
    ADMEntryRef entry = nullptr;
    LayerMapRec* record = nullptr;
    if (!sADMList->GetActiveEntry(LayerList())) {
      ClearRoleButtons();
    } else if (ActiveRecord(&entry, &record)) {
      // A hidden or locked layer shows its role but cannot be given another.
      HostLayerRef layer = nullptr;
      int32_t visible = 0, editable = 0;
      bool changeable = !FindLayerOfRecord(record, &layer) && layer &&
                        !sLayer->GetLayerVisible(layer, &visible) && visible &&
                        !sLayer->GetLayerEditable(layer, &editable) && editable;
      SetRoleButtons(record->role, changeable);
    }
  }
  LeavePalette(&palette);
}

int32_t ChosenRole() {
  for (const RoleButton& b : kRoleButtons)
    if (b.role != kRoleOther && sADMItem->GetBooleanValue(PaletteItem(b.item))) return b.role;
  return kRoleOther;
}

void RoleButtonNotify(ADMItemRef, ADMNotifierRef notifier) {
  PaletteEntry palette = EnterPalette();
  if (palette.ok && gDocumentData &&
      sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier)) {
    int32_t role = ChosenRole();
    ADMEntryRef entry = nullptr;
    LayerMapRec* record = nullptr;
    HostLayerRef layer = nullptr;
    // A failed store leaves everything as it was, without a message.
    if (ActiveRecord(&entry, &record) && !FindLayerOfRecord(record, &layer) && layer &&
        !WriteLayerRole(layer, role)) {
      gDocumentData->roleChanged = 1;
      record->role = role;
      sADMEntry->SetPictureID(entry, RolePicture(role));
    }
  }
  LeavePalette(&palette);
}

void LayerMapWindowNotify(ADMDialogRef dialog, ADMNotifierRef notifier) {
  PaletteEntry palette = EnterPalette();
  if (palette.ok) {
    if (FollowPaletteVisibility(notifier, gGlobals ? gGlobals->layerMapItem : nullptr) == 1) {
      BuildLayerRoleList();
      FillLayerMapList();
    }
    sADMDialog->DefaultNotify(dialog, notifier);
  }
  LeavePalette(&palette);
}

void LayerMapDestroy(ADMDialogRef dialog) {
  PaletteEntry palette = EnterPalette();
  if (palette.ok && gGlobals) ForgetPalette(dialog, kDockingStem, &gGlobals->layerMapPalette);
  LeavePalette(&palette);
}

VLErr LayerMapInit(ADMDialogRef dialog) {
  PaletteEntry palette = EnterPalette();
  VLErr rc = palette.ok ? kNoErr : kSuiteNotFoundErr;
  if (!rc) {
    char title[kTitleBytes];
    rc = sADMBasic->GetIndexString(sADMDialog->GetPluginRef(dialog), kLayerMapStrings, kTitleIndex,
                                   title, kTitleBytes);
    if (!rc) sADMDialog->SetText(dialog, title);
  }
  if (!rc) {
    // Known before Create returns: the palette may be shown (and notified)
    // as soon as this procedure ends.
    if (gGlobals) gGlobals->layerMapPalette = dialog;
    sADMDialog->SetDestroyProc(dialog, LayerMapDestroy);
    sADMDialog->SetNotifyProc(dialog, LayerMapWindowNotify);
    ADMRect screen = {0, 0, 0, 0};
    sADMBasic->GetScreenDimensions(&screen);
    bool shown = ApplyPaletteDocking(dialog, kDockingStem, kDefaultDockCode,
                                     {screen.right - kPaletteWidth, screen.bottom - kPaletteHeight},
                                     kPaletteWidth, kPaletteHeight);
    if (gGlobals) gGlobals->layerMapShown = shown;
    sADMItem->SetNotifyProc(sADMDialog->GetItem(dialog, kLayerMapList), LayerListNotify);
    for (const RoleButton& b : kRoleButtons)
      sADMItem->SetNotifyProc(sADMDialog->GetItem(dialog, b.item), RoleButtonNotify);
  }
  LeavePalette(&palette);
  sInitResult = rc;
  return rc;
}

}  // namespace

VLErr CreateLayerMapPalette(PluginRef self) {
  if (!gGlobals) return kMissingDataErr;
  sInitResult = kNoErr;
  gGlobals->layerMapPalette = sADMDialog->Create(self, kLayerMapDialogName, kLayerMapDialogId,
                                                 kADMTabbedFloatingDialogStyle, LayerMapInit, nullptr);
  if (gGlobals->layerMapPalette) return kNoErr;
  return sInitResult ? sInitResult : kInternalHostErr;
}

void FillLayerMapList() {
  ADMListRef list = PaletteItem(kLayerMapList) ? LayerList() : nullptr;
  if (!list) return;
  for (int32_t i = sADMList->NumberOfEntries(list) - 1; i >= 0; i--) sADMList->RemoveEntry(list, i);
  for (const LayerMapRec* r = gDocumentData ? gDocumentData->roleList : nullptr; r; r = r->next) {
    ADMEntryRef entry = sADMList->InsertEntry(list, sADMList->NumberOfEntries(list));
    sADMEntry->SetText(entry, r->name);
    sADMEntry->SetPictureID(entry, RolePicture(r->role));
  }
  ClearRoleButtons();
}

int32_t RolePicture(int32_t role) {
  switch (role) {
    case kRoleCut: return 16735;
    case kRoleCrease: return 16736;
    case kRoleArtwork: return 16737;
    default: return 16738;
  }
}
