// "AI Raster Suite": the record, matrix and pixels of raster art.
#include <vector>

#include "host/suites/document_suite_tables.h"
#include "host/suites/suite_failures.h"
#include "host/suites/suite_handles.h"

namespace vlhost {
namespace {

constexpr auto ResolveRaster = ResolveArtOf<ArtType::Raster>;

VLErr GetRasterInfo(HostArtRef raster, HostRasterRecord* info) {
  return ReadResolved(ResolveRaster, raster, info, [](Document*, Art* r) {
    const RasterRecord& rec = r->Raster();
    return HostRasterRecord{0, {rec.left, rec.top, rec.right, rec.bottom}, rec.Width() * rec.channels,
                            kHostRGBColorSpace, int16_t(8 * rec.channels)};
  });
}

VLErr SetRasterInfo(HostArtRef raster, const HostRasterRecord* info) {
  if (!info || info->colorSpace != kHostRGBColorSpace ||
      (info->bitsPerPixel != 24 && info->bitsPerPixel != 32))
    return kBadParameterErr;
  return WithResolved(ResolveRaster, raster, [info](Document* doc, Art* r) {
    RasterRecord rec{info->bounds.left, info->bounds.top, info->bounds.right, info->bounds.bottom,
                     info->bitsPerPixel / 8};
    if (rec.Width() < 0 || rec.Height() < 0) return kBadParameterErr;
    if (info->byteWidth != 0 && int64_t(info->byteWidth) != int64_t(rec.Width()) * rec.channels)
      return kBadParameterErr;
    return doc->SetRasterRecord(r, rec);
  });
}

VLErr GetRasterMatrix(HostArtRef raster, HostRealMatrix* matrix) {
  return ReadResolved(ResolveRaster, raster, matrix,
                      [](Document*, Art* r) { return ToHostMatrix(r->RasterMatrix()); });
}

VLErr SetRasterMatrix(HostArtRef raster, const HostRealMatrix* matrix) {
  if (!matrix) return kBadParameterErr;
  return WithResolved(ResolveRaster, raster, [matrix](Document* doc, Art* r) {
    return doc->SetRasterMatrix(r, FromHostMatrix(*matrix));
  });
}

// One tile access: the art slice's pixels and the tile memory of the work
// slice, as runs of channels whose bytes follow each other in the tile. Every
// check is made here, so that a write never stops half done.
struct TileAccess {
  PixelSlice slice;
  std::vector<PixelTile> runs;
};

VLErr PlanTileAccess(const Art* r, const HostSlice* art, const HostTile* tile, const HostSlice* work,
                     TileAccess* access) {
  if (!art || !tile || !work || !tile->data || tile->planeBytes != 0) return kBadParameterErr;
  if (art->front < 0 || art->back > r->Raster().channels) return kBadParameterErr;
  int channels = art->back - art->front;
  if (art->bottom - art->top != work->bottom - work->top || art->right - art->left != work->right - work->left ||
      channels != work->back - work->front || channels < 1 || channels > kHostMaxTileChannels)
    return kBadParameterErr;
  // The work slice must lie inside the tile's bounds.
  const HostSlice& b = tile->bounds;
  if (work->left < b.left || work->top < b.top || work->right > b.right || work->bottom > b.bottom ||
      work->left > work->right || work->top > work->bottom)
    return kBadParameterErr;
  if (tile->colBytes < 1 || tile->rowBytes < (b.right - b.left) * tile->colBytes) return kBadParameterErr;
  for (int k = 0; k < channels; ++k)
    if (tile->channelInterleave[k] < 0 || tile->channelInterleave[k] >= tile->colBytes) return kBadParameterErr;
  access->slice = {art->left, art->top, art->right, art->bottom};
  uint8_t* origin = static_cast<uint8_t*>(tile->data) + size_t(work->top - b.top) * size_t(tile->rowBytes) +
                    size_t(work->left - b.left) * size_t(tile->colBytes);
  // Channels whose bytes follow each other go in one run.
  for (int k = 0; k < channels;) {
    int n = 1;
    while (k + n < channels && tile->channelInterleave[k + n] == tile->channelInterleave[k] + n) ++n;
    PixelTile t{origin + tile->channelInterleave[k], tile->colBytes, tile->rowBytes, art->front + k, n};
    access->runs.push_back(t);
    k += n;
  }
  return kNoErr;
}

// Reading and writing a tile differ only in the direction of the copy.
template <bool Write>
VLErr TransferRasterTile(HostArtRef raster, const HostSlice* artSlice, const HostTile* workTile,
                         const HostSlice* workSlice) {
  Document* doc;
  Art* r;
  VLErr rc = ResolveRaster(raster, &doc, &r);
  TileAccess access;
  if (!rc) rc = PlanTileAccess(r, artSlice, workTile, workSlice, &access);
  for (size_t i = 0; !rc && i < access.runs.size(); ++i)
    rc = Write ? doc->WriteRasterPixels(r, access.slice, access.runs[i])
               : doc->ReadRasterPixels(r, access.slice, access.runs[i]);
  return rc;
}

}  // namespace

const HostRasterSuite kRasterSuite = {
    Fallible<GetRasterInfo>,
    Fallible<SetRasterInfo>,
    Fallible<GetRasterMatrix>,
    Fallible<SetRasterMatrix>,
    Fallible<TransferRasterTile<false>>,
    Fallible<TransferRasterTile<true>>,
};

}  // namespace vlhost
