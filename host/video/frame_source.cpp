// The viewer's frames at rest; see frame_source.h.
#include "host/video/frame_source.h"

#include "host/cli/viewer_picture.h"
#include "host/workbench/palette_export.h"
#include "host/workbench/workbench.h"

namespace vlhost {
namespace {

ADMItemRef Slider(Workbench& bench) {
  DialogManager& dm = bench.Dialogs();
  return dm.FindItem(dm.FindDialog(kDisplayDialog), kFrameSlider);
}

}  // namespace

std::vector<int> PlayOrder(int lastFrame, bool bothWays) {
  std::vector<int> order;
  for (int f = 0; f < lastFrame; ++f) order.push_back(f);
  if (bothWays)
    for (int f = lastFrame; f >= 0; --f) order.push_back(f);
  return order;
}

bool ViewerFrames::Ready(std::string* error) {
  DialogManager& dm = bench_.Dialogs();
  ADMDialogRef viewer = dm.FindDialog(kViewerDialogName);
  const ADMDialog* shown = dm.Dialog(viewer);
  if (!shown || !shown->visible) {
    *error = "the viewer is not shown: fold the carton first";
    return false;
  }
  if (!Slider(bench_)) {
    *error = "the plug-in has no frame slider";
    return false;
  }
  ADMDialogRef display = dm.FindDialog(kDisplayDialog);
  const ADMDialog* palette = dm.Dialog(display);
  if (palette && !palette->visible) dm.ShowDialog(display, true);
  return true;
}

int ViewerFrames::LastFrame() const {
  auto state = bench_.Dialogs().Inspect(Slider(bench_));
  return state ? (int)state->maximum : 0;
}

int ViewerFrames::CurrentFrame() const {
  auto value = bench_.Dialogs().ItemValue(Slider(bench_));
  return value ? (int)*value : 0;
}

bool ViewerFrames::PictureSize(int* width, int* height, std::string* error) const {
  Image picture;
  if (!ReadViewerPicture(bench_, &picture, error)) return false;
  *width = picture.width;
  *height = picture.height;
  return true;
}

bool ViewerFrames::Resize(int width, int height, std::string* error) {
  int w = 0, h = 0;
  if (!PictureSize(&w, &h, error)) return false;
  if (w == width && h == height) return true;
  DialogManager& dm = bench_.Dialogs();
  ADMDialogRef viewer = dm.FindDialog(kViewerDialogName);
  // The palette is its picture and a frame around it.
  const ADMRect bounds = dm.Dialog(viewer)->bounds;
  const int frameW = bounds.right - bounds.left - w, frameH = bounds.bottom - bounds.top - h;
  ActionResult resized = dm.Resize(viewer, width + frameW, height + frameH);
  dm.PaintInvalid();
  if (!resized || !PictureSize(&w, &h, error) || w != width || h != height) {
    *error = "the viewer does not take the size " + std::to_string(width) + "x" + std::to_string(height) +
             (resized ? "" : ": " + resized.refusal);
    return false;
  }
  return true;
}

bool ViewerFrames::Present(int frame, Image* picture, std::string* error) {
  ActionResult held = bench_.Dialogs().HoldSliderAt(Slider(bench_), frame);
  if (!held) {
    *error = "the frame slider cannot be moved: " + held.refusal;
    return false;
  }
  return ReadViewerPicture(bench_, picture, error);
}

void ViewerFrames::Release(int frame) {
  bench_.Dialogs().SetValue(Slider(bench_), frame);
}

}  // namespace vlhost
