// Collection of the dieline into the model. The document's layers are read
// once the host's document suites are served; until then the document adds
// nothing and the build reports that it found no planes.
#include "model/collect_dieline.h"

#include "model/insertion.h"
#include "model/model_records.h"
#include "shell/plugin_codes.h"

VLErr ReadModelDocumentPath() { return kNoErr; }

VLErr CollectDieline() { return kNoErr; }

VLErr AddPathVertex(double x, double y, BaseVertex** vertex) {
  if (!gModelState) return kMissingDataErr;
  VLErr rc = NewVertex(x, y, vertex);
  if (rc) return rc;
  return MergeVertex(&gModelState->vertices, vertex);
}

VLErr AddPathSegment(BaseVertex* from, BaseVertex* to, double startCtrlX, double startCtrlY,
                     double endCtrlX, double endCtrlY, int32_t kind, int32_t order, float angle) {
  ModelState* model = gModelState;
  if (!model) return kMissingDataErr;
  BaseSeg* seg;
  VLErr rc = NewSegment(from, to, startCtrlX, startCtrlY, endCtrlX, endCtrlY, kind, &seg);
  if (rc || !seg) return rc;
  if (kind == kCreaseSeg && (rc = NewFoldPara(order, angle, &seg->fold))) {
    FreeSegment(seg);
    return rc;
  }
  return InsertSegment(seg, &model->segments, &model->vertices);
}
