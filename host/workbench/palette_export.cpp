// The palette's Export; see palette_export.h.
#include "host/workbench/palette_export.h"

#include "host/workbench/workbench.h"

namespace vlhost {
namespace {

ADMItemRef DisplayItem(Workbench& bench, int32_t id) {
  DialogManager& dm = bench.Dialogs();
  return dm.FindItem(dm.FindDialog(kDisplayDialog), id);
}

}  // namespace

bool ShowsFoldedModel(Workbench& bench) {
  const ADMDialog* palette = bench.Dialogs().Dialog(bench.Dialogs().FindDialog(kDisplayDialog));
  if (!palette || !palette->visible) return false;
  auto exportButton = bench.Dialogs().Inspect(DisplayItem(bench, kExportButton));
  auto slider = bench.Dialogs().Inspect(DisplayItem(bench, kFrameSlider));
  return exportButton && exportButton->enabled && exportButton->visible && slider && slider->maximum > 0;
}

ActionResult PressExport(Workbench& bench, ExportFormat format) {
  DialogManager& dm = bench.Dialogs();
  ADMItemRef button = DisplayItem(bench, kExportButton);
  if (!button) return {"the plug-in shows no display palette with Export"};
  ModalAnswer answer;
  answer.dialog = kExportFormatDialog;
  ModalStep choice;
  choice.item = static_cast<int32_t>(format);
  choice.action = ModalStep::Action::SetOn;
  answer.steps.push_back(choice);
  answer.pressItem = kExportOkButton;
  const size_t queued = dm.PendingModalAnswers();
  dm.QueueModalAnswer(std::move(answer));
  ActionResult pressed = dm.Press(button);
  // An Export that did not ask for the format leaves no answer for a later dialog.
  dm.DropModalAnswersAfter(queued);
  return pressed;
}

}  // namespace vlhost
