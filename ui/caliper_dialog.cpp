// The Board Caliper dialog and its command.
#include "ui/caliper_dialog.h"

#include <cstdio>

#include "adm_suites.h"
#include "model/board_caliper.h"
#include "model/model_records.h"
#include "render/scene_walk.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"
#include "shell/plugin_globals.h"
#include "shell/suites.h"
#include "ui/palette_support.h"
#include "ui/viewer_palette.h"

namespace {

constexpr const char* kDialogName = "Board Caliper";
enum { kDialogId = 16144, kStringList = 26460, kTitleIndex = 5 };
enum { kOkItem = 1, kLabelItem = 3, kValueItem = 4 };
enum { kValueTextMax = 64 };

// The dialog while it is up, and what was typed when OK closed it.
ADMDialogRef sCaliperDialog = nullptr;
char sTyped[kValueTextMax];

void OkPressed(ADMItemRef item, ADMNotifierRef notifier) {
  PaletteEntry entry = EnterPalette();
  if (entry.ok) {
    if (sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier)) {
      ADMItemRef value = sCaliperDialog ? sADMDialog->GetItem(sCaliperDialog, kValueItem) : nullptr;
      sTyped[0] = 0;
      if (value) sADMItem->GetText(value, sTyped, sizeof sTyped);
    }
    sADMItem->DefaultNotify(item, notifier);  // closes the dialog with OK
  }
  LeavePalette(&entry);
}

VLErr CaliperInit(ADMDialogRef dialog) {
  PaletteEntry entry = EnterPalette();
  sCaliperDialog = dialog;
  if (entry.ok) {
    SetDialogTexts(dialog, kStringList, kTitleIndex, kOkItem, kLabelItem);
    if (ADMItemRef value = sADMDialog->GetItem(dialog, kValueItem)) {
      char text[32];
      std::snprintf(text, sizeof text, "%g", ReadBoardCaliper());
      sADMItem->SetText(value, text);
    }
    if (ADMItemRef ok = sADMDialog->GetItem(dialog, kOkItem)) sADMItem->SetNotifyProc(ok, OkPressed);
  }
  LeavePalette(&entry);
  return kNoErr;
}

}  // namespace

VLErr AskBoardCaliper() {
  sTyped[0] = 0;
  int32_t closedBy = sADMDialog->Modal(gGlobals->self, kDialogName, kDialogId, kADMModalDialogStyle,
                                       CaliperInit, nullptr);
  sCaliperDialog = nullptr;
  if (closedBy != kOkItem) return kNoErr;
  double mm;
  if (!ParseCaliper(sTyped, &mm)) return kBadCaliperWarn;
  VLErr rc = WriteBoardCaliper(mm);
  if (rc) return rc;
  ModelState* model = gModelState;
  if (model && model->valid && !ModelFromOtherDocument()) {
    model->caliper = (float)(mm * kPointsPerMm);
    Redraw();
  }
  return kNoErr;
}
