// The folded scene: the frame-to-fold-state mapping of the animation, the
// walk of the panel tree with one hinge rotation per crease, the scene draw
// and the animation step, the viewer mode switch and the copies of the model
// frame and step count that follow every build.
#pragma once
#include <cstdint>

#include "basic_suite.h"

struct BaseSeg;
struct Plane;

enum ViewerMode : int32_t {
  kViewerStill = 0,
  kViewerAnimating = 1,
  kViewerVertices = 2,
  kViewerSegments = 3,
  kViewerPlanes = 4,
};

// Where the animation stands at a frame: the step, the sub-frame of the
// step's turn and the fold order that is turning.
struct FoldState {
  int32_t step;
  double subFrame;
  int32_t order;
  int32_t framesPerStep;
};

// Frame f with N = framesPerStep of the display controls: step 0 at frame 0,
// else (f - 1) div N + 1 with sub-frame (f - 1) mod N; the order is that
// step's entry of the model's order list. Frames beyond the last frame count
// as the last step, negative ones as frame 0.
FoldState FoldStateAt(int32_t frame);

// The angle a crease of order `order` and signed angle `angle` is turned by:
// full below the turning order, the sub-frame's fraction at it. False when it
// is not turned at all (above the turning order, or the never-fold order).
bool CreaseTurn(int32_t order, double angle, const FoldState* state, double* turn);

// Draws the model for the current frame once into the current context,
// without presenting. "fe01" when there is no built model with a base plane
// (the buffers are still cleared).
VLErr DrawScene(int32_t drawMode);
// Draws the current frame, presents it and moves the frame one step in the
// play direction, clamped to the first and last frames. On an error the
// frame stays where it was.
VLErr StepFoldAnimation(int32_t drawMode);
// The frame at the start of the play direction.
void RewindFoldAnimation();
// Stores the viewer mode and sets the clear colour for it: the background for
// the model views, the table's white for the checker views. Always 0.
VLErr SetViewerMode(int32_t mode);
// Copies the model's centre and half extent into the view environment, and
// gives it the folded carton's frame that the model camera looks at.
void SyncModelFrame();
// The folded carton's frame: the centre of the box of every drawn panel's
// corners in the last fold state, turned by the scene walk's own hinges, in
// drawing coordinates, and the radius of the sphere through the box's
// corners, which every viewpoint keeps in the picture. False without a built
// model with a base plane. Needs no GL context: the walk is fold_geometry's.
bool MeasureFoldedModel(double centre[3], double* radius);
// Copies the model's number of fold orders into the display controls.
void SyncStepCount();
// Whether the host's current document is another than the one the model was
// built from: its file specification differs from the model's, or it cannot
// be read.
bool ModelFromOtherDocument();

