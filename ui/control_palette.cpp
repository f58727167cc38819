// The control palette: its creation and docking, the summary of the selected
// crease paths, the handlers that write crease tags onto them, the
// recommended order, and the Set Base, Refresh and Fold buttons.
#include "ui/control_palette.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "model/crease_parameters.h"
#include "model/document_art.h"
#include "model/layer_roles.h"
#include "model/model_records.h"
#include "shell/error_report.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"
#include "shell/plugin_globals.h"
#include "shell/suites.h"
#include "ui/display_palette.h"
#include "ui/fold_player.h"
#include "ui/palette_support.h"
#include "ui/refresh_model.h"
#include "ui/viewer_palette.h"

namespace {

constexpr int32_t kControlDialogId = 16129;
constexpr const char* kControlDialogName = "3D Parameter Setting";
constexpr int32_t kControlStrings = 26050;
enum : int32_t {
  kSelectedIndex = 15,     // "selected"
  kNoneIndex = 16,         // "0"
  kCreasePathsIndex = 17,  // "crease paths"
  kTitleIndex = 30,        // "Folding"
  kVariousIndex = 31,      // "Various"
};
constexpr int32_t kTextBytes = 256;
constexpr int32_t kCountLabelItem = 17;
// More selected creases than the count field can show.
constexpr int32_t kCountShownMax = 999;

// Entries of the direction popup.
enum : int32_t { kDirInside = 1, kDirOutside = 2, kDirVarious = 3 };

// Docking preferences "ControlDlgDockGroup", "ControlDlgDockCode" and
// "ControlDlgLocation"; by default the palette opens at the screen's bottom right.
constexpr const char* kPreferenceStem = "ControlDlg";
constexpr int32_t kDefaultDockCode = 0x50101;
constexpr int32_t kPaletteWidth = 212, kPaletteHeight = 161;
constexpr int32_t kDefaultRightOffset = 237, kDefaultBottomOffset = 411;

VLErr sInitResult = kNoErr;

ADMItemRef PaletteItem(int32_t id) {
  return gGlobals && gGlobals->controlPalette ? sADMDialog->GetItem(gGlobals->controlPalette, id)
                                              : nullptr;
}

PluginRef Self() { return gGlobals ? gGlobals->self : nullptr; }

// String `index` of the palette's list; empty when it cannot be read.
void ReadString(int32_t index, char text[kTextBytes]) {
  if (sADMBasic->GetIndexString(Self(), kControlStrings, index, text, kTextBytes)) text[0] = 0;
}

// ---- The selected crease paths -------------------------------------------------

// Whether the layer's paths count as creases, and its role marker (none when
// it is no crease layer). The record is the one named by the layer's title; a
// title longer than a record holds names no record by itself, so then the
// record whose layer it is counts.
VLErr ReadCreaseLayer(HostLayerRef layer, bool* isCrease, HostArtRef* marker) {
  *isCrease = false;
  *marker = nullptr;
  unsigned char title[256];
  VLErr rc = sLayer->GetLayerTitle(layer, title);
  if (rc) return rc;
  char name[256];
  std::memcpy(name, title + 1, title[0]);
  name[title[0]] = 0;
  LayerMapRec* record = nullptr;
  rc = FindLayerRecord(name, &record);
  if (rc) return rc;
  if (!record && title[0] > kLayerNameMax) {
    for (LayerMapRec* r = gDocumentData ? gDocumentData->roleList : nullptr; r && !record; r = r->next) {
      HostLayerRef recordLayer = nullptr;
      if (FindLayerOfRecord(r, &recordLayer) == kNoErr && recordLayer == layer) record = r;
    }
  }
  *isCrease = record && record->role == kRoleCrease;
  if (*isCrease) rc = FindRoleMarker(layer, marker);
  return rc;
}

// Calls visit(path) for every selected path on a crease layer other than the
// layer's role marker, in the host's order, until it answers a code. With no
// document open nothing is visited and the answer is the host's "DOC?". The
// host's list is given back on every way out.
template <typename Visit>
VLErr ForEachSelectedCrease(Visit visit) {
  const HostMatchingArtSpec spec = {kHostPathArt, kHostArtSelected, kHostArtSelected};
  HostArtRef* matches = nullptr;
  int32_t count = 0;
  VLErr rc = sMatchingArt->GetMatchingArt(&spec, 1, &matches, &count);
  if (rc) return rc;
  // The host lists the art layer by layer: the layer's verdict is kept for its run.
  HostLayerRef knownLayer = nullptr;
  bool isCrease = false;
  HostArtRef marker = nullptr;
  for (int32_t i = 0; !rc && i < count; i++) {
    HostArtRef art = matches[i];
    if (!art) {
      rc = kUnexpectedStateErr;
      break;
    }
    HostLayerRef layer = nullptr;
    rc = sArt->GetLayerOfArt(art, &layer);
    if (!rc && (!knownLayer || layer != knownLayer)) {
      rc = ReadCreaseLayer(layer, &isCrease, &marker);
      knownLayer = rc ? nullptr : layer;
    }
    if (!rc && isCrease && art != marker) rc = visit(art);
  }
  sMdMemory->DisposeArray(matches);
  return rc;
}

// ---- The summary of the selection ----------------------------------------------

// One field's common value over the selection.
struct MergedValue {
  int32_t state;  // 0 unset, 1 one value, 2 various
  double value;
};

void MergeValue(MergedValue* merged, double value) {
  if (merged->state == 0) {
    merged->state = 1;
    merged->value = value;
  } else if (merged->state == 1 && merged->value != value) {
    merged->state = 2;
  }
}

void ShowCount(int32_t n) {
  char text[kTextBytes];
  if (n == 0) ReadString(kNoneIndex, text);
  else if (n >= kCountShownMax) std::snprintf(text, sizeof text, "%d+", kCountShownMax);
  else std::snprintf(text, sizeof text, "%d", n);
  if (n < 10) std::strncat(text, " ", sizeof text - std::strlen(text) - 1);
  sADMItem->SetText(PaletteItem(kCtrlCount), text);
}

// Deselects the active entry of a spin edit's popup.
void DeselectPopupEntry(ADMItemRef item) {
  ADMEntryRef active = sADMList->GetActiveEntry(sADMItem->GetList(item));
  if (active) sADMEntry->Select(active, 0);
}

// A numeric field shows "Various" (and its flag is set) unless the merged
// value is one value, which it then shows.
void ShowMergedNumber(ADMItemRef item, const MergedValue& merged, bool integer, int32_t* various) {
  sADMItem->Enable(item, 1);
  DeselectPopupEntry(item);
  if (merged.state != 1) {
    char text[kTextBytes];
    ReadString(kVariousIndex, text);
    sADMItem->SetText(item, text);
    *various = 1;
    return;
  }
  sADMItem->SetText(item, "");
  if (integer) sADMItem->SetIntValue(item, (int32_t)merged.value);
  else sADMItem->SetFloatValue(item, (float)merged.value);
  *various = 0;
}

// ---- Writing one field's value --------------------------------------------------

void ReportFailure(VLErr rc) { ReportError(Self(), rc); }

// The tag text of an angle the field holds. The field gives a float; its
// shortest decimal form of float precision is the number the user typed (33.3
// rather than 33.299999), which is then written with six decimals.
void FormatAngle(float angle, char text[kTextBytes]) {
  char shortest[64];
  std::snprintf(shortest, sizeof shortest, "%.6g", (double)angle);
  std::snprintf(text, kTextBytes, "%f", std::strtod(shortest, nullptr));
}

void HandleDirection(ADMItemRef item, ADMNotifierRef notifier) {
  if (sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier)) {
    int32_t position = GetPopupIndex(item);
    const char* value = position == 0 ? "inside" : position == 1 ? kCreaseOutsideText : nullptr;
    VLErr rc = value ? ApplyCreaseParameter(kCreaseDirTag, value) : kNoErr;
    if (rc) ReportFailure(rc);
  }
  sADMItem->DefaultNotify(item, notifier);
}

void HandleAngle(ADMItemRef item, ADMNotifierRef notifier) {
  if (sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier)) {
    float angle = sADMItem->GetFloatValue(item);
    if (!(angle >= kMinFoldAngle) || angle > kMaxFoldAngle) angle = kDefaultFoldAngle;
    sADMItem->SetText(item, "");
    sADMItem->SetFloatValue(item, angle);
    char text[kTextBytes];
    FormatAngle(angle, text);
    VLErr rc = ApplyCreaseParameter(kCreaseAngleTag, text);
    if (rc) {
      ReportFailure(rc);
      return;
    }
    if (gDocumentData) gDocumentData->angleVarious = 0;
  } else if (sADMNotifier->IsNotifierType(notifier, kADMNumberOutOfBoundsNotifier)) {
    if (gDocumentData && gDocumentData->angleVarious) {
      char text[kTextBytes];
      ReadString(kVariousIndex, text);
      sADMItem->SetText(item, text);
    }
  }
  sADMItem->DefaultNotify(item, notifier);
}

void HandleOrder(ADMItemRef item, ADMNotifierRef notifier) {
  if (sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier)) {
    int32_t order = sADMItem->GetIntValue(item);
    if (order < kLowestFoldOrder || order > kAutomaticOrder) order = kAutomaticOrder;
    sADMItem->SetText(item, "");
    sADMItem->SetIntValue(item, order);
    // The next crease is proposed the next order; its field's handler stores it.
    ADMItemRef recommended = PaletteItem(kCtrlRecommended);
    sADMItem->SetIntValue(recommended, order + 1);
    sADMItem->Notify(recommended, kADMUserChangedNotifier);
    char text[kTextBytes];
    std::snprintf(text, sizeof text, "%d", order);
    VLErr rc = ApplyCreaseParameter(kCreaseOrderTag, text);
    if (rc) ReportFailure(rc);
    else if (gDocumentData) gDocumentData->orderVarious = 0;
    sADMItem->DefaultNotify(item, notifier);
  } else if (sADMNotifier->IsNotifierType(notifier, kADMNumberOutOfBoundsNotifier)) {
    sADMItem->DefaultNotify(item, notifier);
    if (gDocumentData && gDocumentData->orderVarious) {
      char text[kTextBytes];
      ReadString(kVariousIndex, text);
      sADMItem->SetText(item, text);
    }
  } else {
    sADMItem->DefaultNotify(item, notifier);
  }
}

void HandleRecommendedOrder(ADMItemRef item, ADMNotifierRef notifier) {
  if (sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier)) {
    int32_t order = sADMItem->GetIntValue(item);
    if (order < kLowestFoldOrder || order > kAutomaticOrder) {
      order = kAutomaticOrder;
      sADMItem->SetIntValue(item, order);
    }
    if (gDocumentData) gDocumentData->recommendedOrder = order;
  }
  sADMItem->DefaultNotify(item, notifier);
}

// One click writes the recommended order onto the selected creases and,
// through the order field, advances the recommendation by one.
void HandleApplyRecommended(ADMItemRef item, ADMNotifierRef notifier) {
  if (sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier) && gDocumentData) {
    ADMItemRef order = PaletteItem(kCtrlOrder);
    sADMItem->SetIntValue(order, gDocumentData->recommendedOrder);
    sADMItem->Notify(order, kADMUserChangedNotifier);
  }
  sADMItem->DefaultNotify(item, notifier);
}

// The button acts on every notification it gets; the host may refuse the
// first selection while it changes tools, so it is asked once more.
void HandleSetBase(ADMItemRef item, ADMNotifierRef notifier) {
  HostToolRef tool = gGlobals ? gGlobals->basePlaneTool : nullptr;
  if (tool && sTool->SetSelectedTool(tool)) sTool->SetSelectedTool(tool);
  sADMItem->DefaultNotify(item, notifier);
}

void HandleRefresh(ADMItemRef item, ADMNotifierRef notifier) {
  if (sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier) && RefreshModel() == kNoErr) Redraw();
  sADMItem->DefaultNotify(item, notifier);
}

// Fold always rebuilds and plays from the beginning of the play direction.
void HandleFold(ADMItemRef item, ADMNotifierRef notifier) {
  if (sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier)) {
    ShowDisplayControlPalette();
    ShowViewerPalette();
    if (RefreshModel() == kNoErr) {  // a failure has been reported
      VLErr rc = StartFoldAnimation();
      if (rc) ReportFailure(rc);
    }
  }
  sADMItem->DefaultNotify(item, notifier);
}

// ---- Procedures -------------------------------------------------------------------

// Every item procedure runs inside the suite bracket.
template <void (*Handle)(ADMItemRef, ADMNotifierRef)>
void ItemNotify(ADMItemRef item, ADMNotifierRef notifier) {
  PaletteEntry entry = EnterPalette();
  if (entry.ok) Handle(item, notifier);
  LeavePalette(&entry);
}

void ControlWindowNotify(ADMDialogRef dialog, ADMNotifierRef notifier) {
  PaletteEntry entry = EnterPalette();
  if (entry.ok) {
    FollowPaletteVisibility(notifier, gGlobals ? gGlobals->foldingItem : nullptr);
    sADMDialog->DefaultNotify(dialog, notifier);
  }
  LeavePalette(&entry);
}

void ControlDestroy(ADMDialogRef dialog) {
  PaletteEntry entry = EnterPalette();
  if (entry.ok && gGlobals) ForgetPalette(dialog, kPreferenceStem, &gGlobals->controlPalette);
  LeavePalette(&entry);
}

void SetNotify(ADMDialogRef dialog, int32_t id, ADMItemNotifyProc proc) {
  sADMItem->SetNotifyProc(sADMDialog->GetItem(dialog, id), proc);
}

// The items come from the template; the init procedure gives them their
// texts, the recommended order and their handlers.
void InitItems(ADMDialogRef dialog) {
  char text[kTextBytes], part[kTextBytes];
  ReadString(kNoneIndex, text);
  std::strncat(text, " ", sizeof text - std::strlen(text) - 1);
  sADMItem->SetText(sADMDialog->GetItem(dialog, kCtrlCount), text);
  ReadString(kCreasePathsIndex, text);
  ReadString(kSelectedIndex, part);
  std::strncat(text, " ", sizeof text - std::strlen(text) - 1);
  std::strncat(text, part, sizeof text - std::strlen(text) - 1);
  sADMItem->SetText(sADMDialog->GetItem(dialog, kCountLabelItem), text);
  if (gDocumentData)
    sADMItem->SetIntValue(sADMDialog->GetItem(dialog, kCtrlRecommended), gDocumentData->recommendedOrder);

  SetNotify(dialog, kCtrlDirection, ItemNotify<HandleDirection>);
  SetNotify(dialog, kCtrlAngle, ItemNotify<HandleAngle>);
  SetNotify(dialog, kCtrlOrder, ItemNotify<HandleOrder>);
  SetNotify(dialog, kCtrlApplyRecommended, ItemNotify<HandleApplyRecommended>);
  SetNotify(dialog, kCtrlRecommended, ItemNotify<HandleRecommendedOrder>);
  SetNotify(dialog, kCtrlSetBase, ItemNotify<HandleSetBase>);
  SetNotify(dialog, kCtrlRefresh, ItemNotify<HandleRefresh>);
  SetNotify(dialog, kCtrlFold, ItemNotify<HandleFold>);
}

VLErr ControlPaletteInit(ADMDialogRef dialog) {
  PaletteEntry entry = EnterPalette();
  VLErr rc = entry.ok ? kNoErr : kSuiteNotFoundErr;
  if (!rc) {
    char title[kTextBytes];
    rc = sADMBasic->GetIndexString(sADMDialog->GetPluginRef(dialog), kControlStrings, kTitleIndex, title,
                                   kTextBytes);
    if (!rc) sADMDialog->SetText(dialog, title);
  }
  if (!rc) {
    sADMDialog->SetDestroyProc(dialog, ControlDestroy);
    sADMDialog->SetNotifyProc(dialog, ControlWindowNotify);
    ADMRect screen = {0, 0, 0, 0};
    sADMBasic->GetScreenDimensions(&screen);
    ADMPoint where = {screen.right - kDefaultRightOffset, screen.bottom - kDefaultBottomOffset};
    bool open = ApplyPaletteDocking(dialog, kPreferenceStem, kDefaultDockCode, where, kPaletteWidth,
                                    kPaletteHeight);
    if (gGlobals) gGlobals->controlShown = open;
    InitItems(dialog);
  }
  LeavePalette(&entry);
  sInitResult = rc;
  return rc;
}

}  // namespace

VLErr CreateControlPalette(PluginRef self) {
  if (!gGlobals) return kMissingDataErr;
  sInitResult = kNoErr;
  gGlobals->controlPalette = sADMDialog->Create(self, kControlDialogName, kControlDialogId,
                                                kADMTabbedFloatingDialogStyle, ControlPaletteInit, nullptr);
  if (gGlobals->controlPalette) return kNoErr;
  return sInitResult ? sInitResult : kInternalHostErr;
}

VLErr ApplyCreaseParameter(const char* key, const char* value) {
  VLErr rc = ForEachSelectedCrease(
      [key, value](HostArtRef path) { return sTag->SetTag(path, key, kStringTagType, value); });
  return rc == kNoDocumentErr ? kNoErr : rc;
}

VLErr SyncControlPalette() {
  int32_t n = 0;
  MergedValue direction = {0, 0}, angle = {0, 0}, order = {0, 0};
  VLErr rc = ForEachSelectedCrease([&](HostArtRef path) {
    int32_t pathOrder = 0;
    float signedAngle = 0;
    // The angle's sign is the direction; a crease of 0 degrees folded
    // outside reads as -0, whose sign bit still tells.
    ReadCreaseParameters(path, &pathOrder, &signedAngle);
    n++;
    MergeValue(&direction, std::signbit(signedAngle) ? kDirOutside : kDirInside);
    MergeValue(&angle, std::fabs(signedAngle));
    MergeValue(&order, pathOrder);
    return kNoErr;
  });
  // With no document open the fields keep what they showed.
  if (rc == kNoDocumentErr) return kNoErr;
  if (rc || !PaletteItem(kCtrlCount)) return rc;

  ShowCount(n);
  ADMItemRef directionItem = PaletteItem(kCtrlDirection);
  ADMItemRef angleItem = PaletteItem(kCtrlAngle);
  ADMItemRef orderItem = PaletteItem(kCtrlOrder);
  ADMItemRef applyItem = PaletteItem(kCtrlApplyRecommended);
  if (n == 0) {
    for (ADMItemRef item : {directionItem, angleItem, orderItem, applyItem}) sADMItem->Enable(item, 0);
    return kNoErr;
  }
  sADMItem->Enable(directionItem, 1);
  int32_t shown = direction.state == 1 ? (int32_t)direction.value : kDirVarious;
  sADMEntry->Select(sADMList->IndexEntry(sADMItem->GetList(directionItem), shown - 1), 1);
  sADMItem->Invalidate(directionItem);
  int32_t angleVarious = 0, orderVarious = 0;
  ShowMergedNumber(angleItem, angle, false, &angleVarious);
  ShowMergedNumber(orderItem, order, true, &orderVarious);
  if (gDocumentData) {
    gDocumentData->angleVarious = angleVarious;
    gDocumentData->orderVarious = orderVarious;
  }
  sADMItem->Enable(applyItem, 1);
  return kNoErr;
}

void ShowRecommendedOrder() {
  ADMItemRef item = PaletteItem(kCtrlRecommended);
  if (item && gDocumentData) sADMItem->SetIntValue(item, gDocumentData->recommendedOrder);
}
