// The viewer's mouse navigation: rotate, zoom and pan drags and the double
// click resets, on the model view's values or, in the checker views, on the
// separate flat-view values. Every movement is computed in floating point, so
// that a slow drag of a pixel an event turns and zooms as smoothly as a fast one.
#include "ui/viewer_navigation.h"

#include <algorithm>
#include <cmath>

#include "render/scene_walk.h"
#include "shell/parameter_blocks.h"
#include "shell/suites.h"
#include "ui/palette_support.h"
#include "ui/view_environment.h"
#include "ui/viewer_palette.h"

namespace {

constexpr float kMinZoom = 0.25f;
constexpr float kMaxZoom = 4.0f;
// Pan reach at zoom 1 and aspect 1, in units of half the drawing area.
constexpr double kPanReach = 2.2;

bool FlatView() { return gDisplayControls->viewerMode >= kViewerVertices &&
                         gDisplayControls->viewerMode <= kViewerPlanes; }

// The zoom and pan of the view being navigated.
struct ViewValues {
  float* zoom;
  float* panX;
  float* panY;
};

ViewValues CurrentView() {
  ViewEnvironment* env = gViewEnvironment;
  if (FlatView()) return {&env->flatZoom, &env->flatPanX, &env->flatPanY};
  return {&env->zoom, &env->panX, &env->panY};
}

float ClampPan(float pan, double aspect, float zoom) {
  double scale = std::sqrt(aspect) * zoom;
  if (!(scale > 0)) return pan;  // no usable aspect yet: nothing to measure the limit by
  float limit = (float)(kPanReach / std::sqrt(scale));
  return std::clamp(pan, -limit, limit);
}

void ClampViewPan(const ViewValues& view) {
  *view.panX = ClampPan(*view.panX, gViewEnvironment->aspectX, *view.zoom);
  *view.panY = ClampPan(*view.panY, gViewEnvironment->aspectY, *view.zoom);
}

ADMPoint ClampToRect(ADMPoint p, const ADMRect& r) {
  return {std::clamp(p.h, r.left, std::max(r.left, r.right)),
          std::clamp(p.v, r.top, std::max(r.top, r.bottom))};
}

void StorePointer(ADMPoint p) {
  gDisplayControls->lastPointerX = p.h;
  gDisplayControls->lastPointerY = p.v;
}

// One move event of a running zoom drag; an empty palette moves nothing.
void ZoomBy(ADMPoint p, const ADMRect& r) {
  p = ClampToRect(p, r);
  if (r.bottom > 0) {
    double dy = (double)p.v - gDisplayControls->lastPointerY;
    float f = (float)std::pow(4.0, -dy / r.bottom);
    ViewValues view = CurrentView();
    *view.zoom = std::clamp(*view.zoom * f, kMinZoom, kMaxZoom);
    ClampViewPan(view);
  }
  StorePointer(p);
}

// A pan drag may leave the palette: the view follows the pointer all the way.
void PanBy(ADMPoint p, const ADMRect& r) {
  ViewValues view = CurrentView();
  if (r.right > 0) *view.panX += (float)(2.0 * ((double)p.h - gDisplayControls->lastPointerX) / r.right);
  if (r.bottom > 0) *view.panY += (float)(2.0 * ((double)p.v - gDisplayControls->lastPointerY) / r.bottom);
  ClampViewPan(view);
  StorePointer(p);
}

// Turns only the model; the pointer is held inside the palette so that a drag
// beyond its edge turns no further.
void RotateBy(ADMPoint p, const ADMRect& r) {
  if (FlatView()) {
    StorePointer(p);
    return;
  }
  p = ClampToRect(p, r);
  double dx = (double)p.h - gDisplayControls->lastPointerX;
  double dy = (double)p.v - gDisplayControls->lastPointerY;
  float aboutX = r.bottom > 0 ? (float)(dy * 180.0 / r.bottom) : 0.0f;
  float aboutY = r.right > 0 ? (float)(dx * 180.0 / r.right) : 0.0f;
  RotateView(aboutX, aboutY, 0.0f);
  StorePointer(p);
}

void HandleMove(ADMDialogRef dialog, ADMTrackerRef tracker, ADMPoint p) {
  ADMRect r;
  sADMDialog->GetLocalRect(dialog, &r);
  if (sADMTracker->TestModifier(tracker, kADMZoomModifier)) {
    if (!BeginDrag(kDragZoom, p)) ZoomBy(p, r);
  } else if (sADMTracker->TestModifier(tracker, kADMPanModifier)) {
    if (!BeginDrag(kDragPan, p)) PanBy(p, r);
  } else {
    if (!BeginDrag(kDragRotate, p)) RotateBy(p, r);
  }
  Redraw();
}

// Only the release that completes a double click resets anything.
void HandleRelease(ADMTrackerRef tracker, ADMPoint p) {
  if (!sADMTracker->TestModifier(tracker, kADMDoubleClickModifier)) return;
  ViewValues view = CurrentView();
  if (sADMTracker->TestModifier(tracker, kADMZoomModifier)) {
    *view.zoom = 1.0f;
  } else if (sADMTracker->TestModifier(tracker, kADMPanModifier)) {
    *view.panX = 0.0f;
    *view.panY = 0.0f;
  } else if (!FlatView()) {
    ApplyOrientationPreset(gDisplayControls->orientationPreset);
  }
  BeginDrag(kDragNone, p);
  Redraw();
}

void HandleEvent(ADMDialogRef dialog, ADMTrackerRef tracker) {
  ADMPoint p;
  sADMTracker->GetPoint(tracker, &p);
  switch (sADMTracker->GetAction(tracker)) {
    case kADMButtonDownAction:
      // Ends any drag, so the redraw uses the accumulation passes again.
      BeginDrag(kDragNone, p);
      Redraw();
      break;
    case kADMMouseMovedDownAction:
      HandleMove(dialog, tracker, p);
      break;
    case kADMButtonUpAction:
      HandleRelease(tracker, p);
      break;
    default:
      break;
  }
}

}  // namespace

bool BeginDrag(int32_t mode, ADMPoint point) {
  DisplayControls* controls = gDisplayControls;
  if (!controls || mode == controls->dragMode) return false;
  bool dragging = mode == kDragRotate || mode == kDragZoom || mode == kDragPan;
  controls->lastPointerX = dragging ? point.h : 0;
  controls->lastPointerY = dragging ? point.v : 0;
  controls->dragMode = mode;
  return true;
}

ADMBoolean ViewerTrack(ADMDialogRef dialog, ADMTrackerRef tracker) {
  PaletteEntry entry = EnterPaletteWithContext(dialog);
  ADMBoolean result = 0;
  if (entry.ok) {
    if (gDisplayControls && gViewEnvironment) HandleEvent(dialog, tracker);
    result = sADMDialog->DefaultTrack(dialog, tracker);
  }
  LeavePalette(&entry);
  return result;
}
