// The fourteen steps of the model build, in order.
#include "model/build_model.h"

#include "export/artwork_capture.h"
#include "model/base_point.h"
#include "model/board_caliper.h"
#include "model/build_walk.h"
#include "model/collect_dieline.h"
#include "model/failure_place.h"
#include "model/hinge_tree.h"
#include "model/insertion.h"
#include "model/model_records.h"
#include "model/planes.h"
#include "model/topology.h"
#include "render/scene_walk.h"

#include <cmath>

namespace {

// Steps 5 and 6: the topology of the segments, the model's frame and the
// demotion of short creases.
VLErr BuildSegmentFrame() {
  VLErr rc = BuildTopology();
  if (rc) return rc;
  ComputeFrame();
  DemoteShortCreases(gModelState->halfExtent);
  return kNoErr;
}

// Steps 9 to 14: faces, planes, containers, the base plane and the fold
// orders; sets valid on success.
VLErr BuildPanelsAndFolds() {
  VLErr rc = TraceFaces();
  if (!rc) rc = ClassifyPlanes();
  if (!rc) rc = AssignContainers();
  // One hinge index serves the tree walk and the order collection; the list
  // walk build, the reference it must agree with, makes one for each.
  HingeIndex* hinges = nullptr;
  if (!rc && !ListWalkBuild()) rc = NewHingeIndex(&hinges);
  if (!rc) rc = FindBasePlane(hinges);
  if (!rc) rc = CollectFoldOrders(hinges);
  FreeHingeIndex(hinges);
  if (!rc) gModelState->valid = 1;
  return rc;
}

}  // namespace

VLErr BuildAroundBasePoint(double baseX, double baseY) {
  ClearFailurePlace();
  VLErr rc = BuildSegmentFrame();
  if (rc) return rc;
  const ModelState* model = gModelState;
  rc = std::isnan(baseX) || std::isnan(baseY) ? SetBasePoint(model->centreX, model->centreY)
                                              : SetBasePoint(baseX, baseY);
  if (!rc) rc = BuildPanelsAndFolds();
  return rc;
}

VLErr BuildModel() {
  ModelState* model = gModelState;
  ClearFailurePlace();
  VLErr rc = ClearModel(model);
  if (!rc) rc = InitModel(model);
  if (!rc) rc = ReadModelDocumentPath();
  if (!rc) rc = CollectDieline();
  if (!rc) model->caliper = (float)(ReadBoardCaliper() * kPointsPerMm);
  if (!rc) rc = BuildSegmentFrame();
  if (!rc) rc = ReadBasePoint();
  if (!rc) rc = CaptureArtworkTexture();
  if (!rc) rc = BuildPanelsAndFolds();
  if (rc) return rc;
  SyncStepCount();
  SyncModelFrame();
  return kNoErr;
}
