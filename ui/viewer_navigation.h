// Mouse navigation of the viewer palette: its track procedure turns, zooms
// and pans the view (model or flat checker views) and resets them on a double
// click, keeping the drag state in the display controls.
#pragma once
#include <cstdint>

#include "adm_suites.h"

// Drag modes of DisplayControls.dragMode.
enum DragMode : int32_t { kDragNone = 0, kDragRotate = 1, kDragZoom = 2, kDragPan = 3 };

// The viewer palette's track procedure. Handles button press (-2), move with
// the button held (1) and the release completing a double click (2 with
// 0x800); the zoom modifier (0x80) wins over the pan modifier (0x20), which
// wins over a plain rotate. Redraws after every handled event, then returns
// the dialog manager's default tracking result.
ADMBoolean ViewerTrack(ADMDialogRef dialog, ADMTrackerRef tracker);

// Starts a drag of `mode` at `point`: false, and nothing changed, when that
// drag is already running. Otherwise the point (for modes 1 to 3; (0, 0) for
// any other mode) becomes the last pointer position, dragMode becomes `mode`
// and the answer is true. Needs the display controls.
bool BeginDrag(int32_t mode, ADMPoint point);
