// "AI Rasterize Suite": drawing an art set into new RGB raster art, with a
// progress callback that the plug-in may use to cancel.
#include <cmath>
#include <vector>

#include "host/doc/rasterizer.h"
#include "host/suites/document_suite_tables.h"
#include "host/suites/suite_failures.h"
#include "host/suites/suite_handles.h"

namespace vlhost {
namespace {

VLErr RasterizeArtSet(HostArtSetRef set, const HostRasterizeSettings* settings, const HostRealRect* bounds,
                      int32_t paintOrder, HostArtRef prep, HostArtRef* raster,
                      HostRasterizeProgressProc progress) {
  const std::vector<HostArtRef>* items = ArtSetItems(set);
  PaintOrder order;
  if (!items || !settings || !bounds || !raster || !ToPaintOrder(paintOrder, &order)) return kBadParameterErr;
  *raster = nullptr;
  if (settings->type != kHostRasterizeRGB || !(settings->resolution > 0) || !std::isfinite(settings->resolution))
    return kBadParameterErr;
  Document* doc;
  Art* prepArt = nullptr;
  VLErr rc = prep ? ResolveArt(prep, &doc, &prepArt) : CurrentDocument(&doc);
  if (rc) return rc;
  // Art of other documents, and art gone since the set was made, is left out.
  std::vector<Art*> art;
  for (HostArtRef ref : *items) {
    Document* artDoc;
    Art* a;
    if (!ResolveArt(ref, &artDoc, &a) && artDoc == doc) art.push_back(a);
  }
  RasterizeSettings rs;
  rs.dpi = settings->resolution;
  rs.antialias = settings->antialiasing >= 2 || (settings->options & kHostRasterizeAntialiasOption);
  RasterizeProgress onProgress;
  if (progress) onProgress = [progress](int current, int total) { return progress(current, total) != 0; };
  Art* out = nullptr;
  rc = Rasterize(*doc, art, FromHostRect(*bounds), rs, order, prepArt, onProgress, &out);
  if (rc) return rc;
  *raster = ToRef(out);
  return kNoErr;
}

}  // namespace

const HostRasterizeSuite kRasterizeSuite = {
    Fallible<RasterizeArtSet>,
};

}  // namespace vlhost
