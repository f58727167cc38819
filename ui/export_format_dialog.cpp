// The Select Export Format dialog.
#include "ui/export_format_dialog.h"

#include "adm_suites.h"
#include "shell/plugin_globals.h"
#include "shell/suites.h"
#include "ui/display_palette.h"
#include "ui/palette_support.h"

namespace {

constexpr const char* kDialogName = "Select Export Format";
enum { kDialogId = 16140, kStringList = 26450, kTitleIndex = 5 };
enum { kOkItem = 1, kImageItem = 3, kDocumentItem = 4, kModelItem = 5, kTextureLabel = 6, kTexturePopup = 7 };
// The model choice's text and the texture label follow the title in the
// string list.
constexpr int32_t kModelTextIndex = 6, kTextureLabelIndex = 7;
// The texture popup's entries: the viewer's texture, then sides in pixels.
constexpr int32_t kTextureSizes[] = {0, 2048, 4096};
// Derived from the table, so the loop in ExportFormatInit and the range check in OkPressed follow
// any added size.
constexpr int32_t kTextureSizeCount = (int32_t)(sizeof kTextureSizes / sizeof *kTextureSizes);

// The dialog while it is up; the item suite does not lead from an item back
// to its dialog.
ADMDialogRef sFormatDialog = nullptr;

void OkPressed(ADMItemRef item, ADMNotifierRef notifier) {
  PaletteEntry entry = EnterPalette();
  if (entry.ok) {
    // The choices are read before the default handling, because that closes the dialog. Closing it
    // in any other way leaves both globals unchanged.
    if (sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier)) {
      auto on = [](int32_t id) {
        ADMItemRef item = sFormatDialog ? sADMDialog->GetItem(sFormatDialog, id) : nullptr;
        return item && sADMItem->GetBooleanValue(item);
      };
      // Image is tested first, then the 3D model; document is what remains when neither button is
      // on.
      gExportFormat = on(kImageItem) ? kExportAsImage : on(kModelItem) ? kExportAs3DModel : kExportAsDocument;
      int32_t entry = GetPopupIndex(sFormatDialog ? sADMDialog->GetItem(sFormatDialog, kTexturePopup) : nullptr);
      // Entry 0, no active entry (-1) and an entry beyond the table all give 0, the viewer's
      // texture; entry 2 gives 4096.
      gModelTextureSize = entry > 0 && entry < kTextureSizeCount ? kTextureSizes[entry] : 0;
    }
    sADMItem->DefaultNotify(item, notifier);  // closes the dialog with OK
  }
  LeavePalette(&entry);
}

VLErr ExportFormatInit(ADMDialogRef dialog) {
  PaletteEntry entry = EnterPalette();
  // Set before the OK handler is attached, since OkPressed finds the dialog's items through it.
  sFormatDialog = dialog;
  if (entry.ok) {
    SetDialogTexts(dialog, kStringList, kTitleIndex, kOkItem, kDocumentItem);
    SetItemText(dialog, kModelItem, kStringList, kModelTextIndex);
    SetItemText(dialog, kTextureLabel, kStringList, kTextureLabelIndex);
    ADMItemRef popup = sADMDialog->GetItem(dialog, kTexturePopup);
    ADMListRef list = popup ? sADMItem->GetList(popup) : nullptr;
    // Selects the entry that matches the size confirmed last time: 2048 selects entry 1. Without a
    // list the loop does not run.
    for (int32_t entry = 0; list && entry < kTextureSizeCount; entry++)
      if (kTextureSizes[entry] == gModelTextureSize)
        if (ADMEntryRef chosen = sADMList->IndexEntry(list, entry)) sADMEntry->Select(chosen, 1);
    // The radio button follows the last confirmed format; a value other than document or 3D model
    // selects image.
    int32_t chosen = gExportFormat == kExportAsDocument   ? kDocumentItem
                     : gExportFormat == kExportAs3DModel ? kModelItem
                                                         : kImageItem;
    if (ADMItemRef item = sADMDialog->GetItem(dialog, chosen)) sADMItem->SetBooleanValue(item, true);
    if (ADMItemRef ok = sADMDialog->GetItem(dialog, kOkItem)) sADMItem->SetNotifyProc(ok, OkPressed);
  }
  LeavePalette(&entry);
  return kNoErr;
}

}  // namespace

bool RunExportFormatDialog() {
  int32_t closedBy = sADMDialog->Modal(gGlobals->self, kDialogName, kDialogId, kADMModalDialogStyle,
                                       ExportFormatInit, nullptr);
  // The dialog is gone once Modal returns, so the reference is dropped before anything can use it
  // again.
  sFormatDialog = nullptr;
  // Modal answers the id of the item that closed the dialog, so only OK counts as consent to
  // export.
  return closedBy == kOkItem;
}
