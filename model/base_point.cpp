// Build step 7 and the base point marker's tags.
#include "model/base_point.h"

#include <cmath>
#include <cstdlib>

#include "model/document_art.h"
#include "model/model_records.h"
#include "shell/plugin_codes.h"
#include "shell/suites.h"

namespace {

VLErr ReadCoordinate(HostArtRef marker, const char* tag, double* value) {
  char text[kTagTextMax];
  VLErr rc = ReadTag(marker, tag, text);
  if (rc) return rc;
  *value = std::strtod(text, nullptr);
  // "nan" and "1e999" convert too; such a point is no point.
  return std::isfinite(*value) ? kNoErr : kTagNotFoundErr;
}

}  // namespace

VLErr ReadBasePoint() {
  if (!gModelState) return kMissingDataErr;
  double x = gModelState->centreX, y = gModelState->centreY;
  HostLayerRef layer = nullptr;
  HostArtRef marker = nullptr;
  double mx, my;
  if (sLayer->GetLayerByTitle(&layer, (const unsigned char*)kBaseLayerTitle) == kNoErr && layer &&
      FindBasePointMarker(layer, &marker) == kNoErr && marker && ReadBasePointTags(marker, &mx, &my) == kNoErr) {
    x = mx;
    y = my;
  }
  return SetBasePoint(x, y);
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

VLErr FindBasePointMarker(HostLayerRef layer, HostArtRef* marker) {
  *marker = nullptr;
  if (!layer) return kMissingDataErr;
  return ForEachLayerArt(layer, [marker](HostArtRef art, bool* stop) {
    int32_t type;
    if (!TagEquals(art, kBasePointCreatorTag, kCreatorTagValue)) return kNoErr;
    if (sArt->GetArtType(art, &type) == kNoErr && type == kHostGroupArt) {
      *marker = art;
      *stop = true;
    }
    return kNoErr;
  });
}

VLErr ReadBasePointTags(HostArtRef marker, double* x, double* y) {
  VLErr rc = ReadCoordinate(marker, kBasePointXTag, x);
  if (!rc) rc = ReadCoordinate(marker, kBasePointYTag, y);
  return rc;
}
