// Build step 7. The marker on the "VL3D_Base" layer is read once the host's
// document suites are served; until then every layout folds around the panel
// at its centre, as one without a marker does.
#include "model/base_point.h"

#include "model/model_records.h"
#include "shell/plugin_codes.h"

VLErr ReadBasePoint() {
  if (!gModelState) return kMissingDataErr;
  return SetBasePoint(gModelState->centreX, gModelState->centreY);
}

VLErr SetBasePoint(double x, double y) {
  ModelState* model = gModelState;
  if (!model) return kMissingDataErr;
  BaseVertex* v;
  VLErr rc = NewVertex(x, y, &v);
  if (rc) return rc;
  FreeVertex(model->basePoint);
  model->basePoint = v;
  return kNoErr;
}
