// Collection of the dieline from the layers of the layer role list.
#include "model/collect_dieline.h"

#include <cmath>
#include <cstring>

#include "model/crease_parameters.h"
#include "model/document_art.h"
#include "model/insertion.h"
#include "model/layer_roles.h"
#include "model/model_records.h"
#include "shell/plugin_codes.h"
#include "shell/suites.h"

namespace {

bool PointIsFinite(const HostRealPoint& p) { return std::isfinite(p.h) && std::isfinite(p.v); }

// Whether every anchor and direction point of the path is a finite number.
// Such a path is no geometry: it would carry NaN into every test it meets.
VLErr PathIsFinite(HostArtRef art, int16_t count, bool* finite) {
  *finite = true;
  for (int16_t i = 0; i < count; i++) {
    HostPathSegment s;
    VLErr rc = sPath->GetPathSegments(art, i, 1, &s);
    if (rc) return rc;
    if (!PointIsFinite(s.p) || !PointIsFinite(s.in) || !PointIsFinite(s.out)) {
      *finite = false;
      break;
    }
  }
  return kNoErr;
}

}  // namespace

VLErr ReadModelDocumentPath() {
  HostFileSpec file;
  VLErr rc = sDocument->GetDocumentFileSpecification(&file);
  if (rc) return rc;
  static_assert((int)kHostFileSpecLength == (int)kFileSpecLength);
  std::memcpy(gModelState->documentPath, file.path, kFileSpecLength);
  gModelState->documentPath[kFileSpecLength - 1] = 0;
  return kNoErr;
}

VLErr CollectDieline() {
  if (!gDocumentData) return kMissingDataErr;
  for (const LayerMapRec* r = gDocumentData->roleList; r; r = r->next) {
    VLErr rc = kNoErr;
    if (r->role == kRoleCut) rc = ReadLayerPaths(r, kCutSeg);
    if (r->role == kRoleCrease) rc = ReadLayerPaths(r, kCreaseSeg);
    if (rc) return rc;
  }
  return kNoErr;
}

VLErr ReadLayerPaths(const LayerMapRec* record, int32_t kind) {
  HostLayerRef layer = nullptr;
  VLErr rc = FindLayerOfRecord(record, &layer);
  if (rc) return rc;
  HostArtRef marker = nullptr;
  FindRoleMarker(layer, &marker);  // a failure only means that there is no marker to skip
  return ForEachLayerArt(layer, [marker, kind](HostArtRef art, bool*) {
    return art == marker ? kNoErr : ReadPath(art, kind);
  });
}

VLErr ReadPath(HostArtRef art, int32_t kind) {
  int32_t type;
  VLErr rc = sArt->GetArtType(art, &type);
  if (rc || type != kHostPathArt) return rc;
  int32_t order = kAutomaticOrder;
  float angle = kDefaultFoldAngle;
  if (kind == kCreaseSeg) ReadCreaseParameters(art, &order, &angle);

  int32_t closed = 0;
  int16_t count = 0;
  bool finite = false;
  rc = sPath->GetPathClosed(art, &closed);
  if (!rc) rc = sPath->GetPathSegmentCount(art, &count);
  if (!rc && count > 0) rc = PathIsFinite(art, count, &finite);
  if (rc || !finite) return rc;

  HostPathSegment first, previous, s;
  BaseVertex *from, *to;
  rc = sPath->GetPathSegments(art, 0, 1, &first);
  if (!rc) rc = AddPathVertex(first.p.h, first.p.v, &from);
  previous = first;
  for (int16_t i = 1; !rc && i < count; i++) {
    rc = sPath->GetPathSegments(art, i, 1, &s);
    if (!rc) rc = AddPathVertex(s.p.h, s.p.v, &to);
    if (!rc)
      rc = AddPathSegment(from, to, previous.out.h, previous.out.v, s.in.h, s.in.v, kind, order, angle);
    from = to;
    previous = s;
  }
  if (!rc && closed) {
    rc = AddPathVertex(first.p.h, first.p.v, &to);
    if (!rc)
      rc = AddPathSegment(from, to, previous.out.h, previous.out.v, first.in.h, first.in.v, kind, order,
                          angle);
  }
  return rc;
}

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
