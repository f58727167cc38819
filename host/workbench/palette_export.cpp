// The palette's Export; see palette_export.h.
#include "host/workbench/palette_export.h"

#include "host/workbench/workbench.h"

namespace vlhost {
namespace {

ADMItemRef DisplayItem(Workbench& bench, int32_t id) {
  DialogManager& dm = bench.Dialogs();
  return dm.FindItem(dm.FindDialog(kDisplayPaletteName), id);
}

}  // namespace

bool ShowsFoldedModel(Workbench& bench) {
  const ADMDialog* palette = bench.Dialogs().Dialog(bench.Dialogs().FindDialog(kDisplayPaletteName));
  if (!palette || !palette->visible) return false;
  auto exportButton = bench.Dialogs().Inspect(DisplayItem(bench, kDisplayExportButton));
  auto slider = bench.Dialogs().Inspect(DisplayItem(bench, kDisplayFrameSlider));
  return exportButton && exportButton->enabled && exportButton->visible && slider && slider->maximum > 0;
}

ActionResult PressExport(Workbench& bench, ExportFormat format) {
  DialogManager& dm = bench.Dialogs();
  ADMItemRef button = DisplayItem(bench, kDisplayExportButton);
  if (!button) return {"the plug-in shows no display palette with Export"};
  ModalAnswer answer;
  answer.dialog = kExportFormatDialogName;
  ModalStep choice;
  choice.item = static_cast<int32_t>(format);
  choice.action = ModalStep::Action::SetOn;
  answer.steps.push_back(choice);
  answer.pressItem = kExportFormatOk;
  const size_t queued = dm.PendingModalAnswers();
  dm.QueueModalAnswer(std::move(answer));
  ActionResult pressed = dm.Press(button);
  // An Export that did not ask for the format leaves no answer for a later dialog.
  dm.DropModalAnswersAfter(queued);
  return pressed;
}

}  // namespace vlhost
