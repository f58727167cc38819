// Rasterizing the artwork into the artwork texture and the export tiles.
//
// Every rasterizing happens on a temporary layer below all others, so that
// the raster never touches the user's layers; the layer is deleted and the
// user's current layer made current again on every way out. The model
// build's undo afterwards removes any trace from the document's history.
#include "export/artwork_capture.h"

#include <cmath>
#include <cstring>

#include "export/texture_upload.h"
#include "model/layer_roles.h"
#include "model/model_records.h"
#include "render/texture_faces.h"
#include "shell/host_version.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_globals.h"
#include "shell/suites.h"
#include "ui/view_environment.h"

namespace {

enum {
  kCaptureStringList = 26480,
  kGeneratingTextureIndex = 1,  // "Generating texture..."
  kInitialProgressTotal = 20,
};

// The width/height ratio factors of the export settings; nothing changes them.
constexpr double kExportWidthFactor = 1.0, kExportHeightFactor = 1.0;
// 72 points an inch times the tile side: the resolution that makes a tile of
// that many points kTileSide pixels a side.
constexpr double kTileResolutionPoints = 72.0 * kTileSide;

// The running tile capture, for the progress callback.
struct TileCaptureProgress {
  int32_t running;
  int32_t finished;  // tiles done so far
};
TileCaptureProgress gTileProgress = {0, 0};

// Unites the art of every Artwork layer of the layer role list into *merged
// (a new set the caller disposes of) and gives the number of layers united.
// Layers the host does not find are skipped.
VLErr CollectArtwork(HostArtSetRef* merged, int32_t* nUnited) {
  *nUnited = 0;
  VLErr rc = sArtSet->NewArtSet(merged);
  if (rc) return rc;
  for (LayerMapRec* p = gDocumentData ? gDocumentData->roleList : nullptr; p; p = p->next) {
    if (p->role != kRoleArtwork) continue;
    HostLayerRef layer = nullptr;
    if (FindLayerOfRecord(p, &layer) || !layer) continue;
    HostArtSetRef layerSet = nullptr;
    rc = sArtSet->NewArtSet(&layerSet);
    if (!rc) rc = sArtSet->LayerArtSet(layer, layerSet);
    if (!rc) rc = sArtSet->UnionArtSet(*merged, layerSet, *merged);
    if (layerSet) sArtSet->DisposeArtSet(&layerSet);
    if (rc) return rc;
    ++*nUnited;
  }
  return kNoErr;
}

// The settings carry the resolution as a float. It is rounded down, never
// up: a resolution a little above the exact one would give the raster one
// pixel more than the texture's power of two.
HostRasterizeSettings RasterizeSettingsAt(double resolution) {
  float dpi = (float)resolution;
  if ((double)dpi > resolution) dpi = std::nextafter(dpi, 0.0f);
  HostRasterizeSettings settings = {kHostRasterizeRGB, dpi, 3, 0};
  if (kHostVersion == 8) settings.antialiasing = 0;
  if (kHostVersion == 10) {
    settings.antialiasing = 0;
    settings.options = kHostRasterizeAntialiasOption;
  }
  return settings;
}

void StartProgress() {
  char text[256] = "";
  PluginRef self = gGlobals ? gGlobals->self : nullptr;
  if (sADMBasic &&
      !sADMBasic->GetIndexString(self, kCaptureStringList, kGeneratingTextureIndex, text, sizeof text))
    sUser->SetProgressText(text);
  sUser->UpdateProgress(0, kInitialProgressTotal);
}

// Copies the raster's pixels into a new "Texture" block of the record, 4
// bytes a pixel with byte 3 left for the alpha. The record stays empty on
// any failure.
VLErr ReadRasterPixels(HostArtRef raster, Texture* texture) {
  HostRasterRecord info;
  VLErr rc = sRaster->GetRasterInfo(raster, &info);
  if (rc) return rc;
  int32_t width = info.bounds.right - info.bounds.left;
  int32_t height = info.bounds.bottom - info.bounds.top;
  if (width <= 0 || height <= 0) return kBadParameterErr;
  void* block = nullptr;
  rc = sBlocks->AllocateBlock((size_t)width * (size_t)height * 4, "Texture", &block);
  if (rc) return rc;
  HostSlice slice = {info.bounds.top, info.bounds.left, info.bounds.bottom, info.bounds.right, 0, 3};
  HostTile tile = {block, width * 4, 4, 0, slice, {0, 1, 2, 3}};
  rc = sRaster->GetRasterTile(raster, &slice, &tile, &slice);
  if (rc) {
    sBlocks->FreeBlock(block);
    return rc;
  }
  texture->pixels = (uint8_t*)block;
  texture->width = width;
  texture->height = height;
  return kNoErr;
}

// Rasterizes the set inside bounds at resolution onto a temporary layer and
// reads the raster into the record. The raster and the temporary layer are
// removed and the current layer restored whatever fails.
VLErr RasterizeIntoTexture(HostArtSetRef set, const HostRealRect* bounds, double resolution,
                           bool closeProgress, Texture* texture) {
  HostLayerRef current = nullptr, temporary = nullptr;
  HostArtRef group = nullptr, raster = nullptr;
  VLErr rc = sLayer->GetCurrentLayer(&current);
  if (rc) return rc;
  rc = sLayer->InsertLayer(nullptr, kHostPlaceBelowAll, &temporary);
  if (!rc) rc = sArt->GetFirstArtOfLayer(temporary, &group);
  if (!rc) {
    StartProgress();
    HostRasterizeSettings settings = RasterizeSettingsAt(resolution);
    rc = sRasterize->Rasterize(set, &settings, bounds, kHostPlaceInsideOnBottom, group, &raster,
                               RasterizeProgress);
    if (closeProgress) sUser->CloseProgress();
  }
  if (!rc) rc = ReadRasterPixels(raster, texture);
  if (raster) sArt->DisposeArt(raster);
  if (temporary) sLayer->DeleteLayer(temporary);
  if (current) sLayer->SetCurrentLayer(current);
  return rc;
}

}  // namespace

int32_t RasterizeProgress(int32_t current, int32_t total) {
  if (gTileProgress.running) {
    int32_t n = gExportTiles.perSide;
    sUser->UpdateProgress(current + total * gTileProgress.finished, n * n * total);
  } else {
    sUser->UpdateProgress(current, total);
  }
  return sUser->Cancelled() ? 0 : 1;
}

VLErr CaptureArtworkTexture() {
  ModelState* model = gModelState;
  FreeTexture(&model->texture);
  double s = model->halfExtent;
  if (!(s > 0)) return kNoErr;  // no layout, no square to capture
  HostArtSetRef merged = nullptr;
  int32_t nUnited = 0;
  if (!CollectArtwork(&merged, &nUnited) && nUnited > 0) {
    HostRealRect square = {(float)(model->centreX - s), (float)(model->centreY + s),
                           (float)(model->centreX + s), (float)(model->centreY - s)};
    double resolution = gViewEnvironment->textureResolution * 36.0 / s;
    if (!RasterizeIntoTexture(merged, &square, resolution, true, &model->texture)) {
      UploadArtworkTexture(&model->texture);
      SetTexturePresent(true);
    }
  }
  if (merged) sArtSet->DisposeArtSet(&merged);
  return kNoErr;
}

int32_t TileCountFor(int32_t width, int32_t height) {
  double d = (double)(width < height ? width : height) / kTileSide;
  double whole = std::floor(d);
  int32_t n = (int32_t)whole + (d - whole >= 0.5 ? 1 : 0);
  if (n < 1) n = 1;
  if (n > kMaxTilesPerSide) n = kMaxTilesPerSide;
  return n;
}

int32_t ChooseTileCount() {
  int32_t width = (int32_t)std::floor(kTileSide * std::sqrt(kExportWidthFactor / kExportHeightFactor));
  int32_t height = (int32_t)std::floor(kTileSide * std::sqrt(kExportHeightFactor / kExportWidthFactor));
  return TileCountFor(width, height);
}

VLErr CaptureExportTiles() { return CaptureTiles(ChooseTileCount()); }

VLErr CaptureTiles(int32_t perSide) {
  ModelState* model = gModelState;
  FreeTileTextures();
  int32_t n = perSide < 1 ? 1 : perSide > kMaxTilesPerSide ? kMaxTilesPerSide : perSide;
  double s2 = 2.0 * model->halfExtent;
  double side = s2 / n;
  double margin = n == 1 ? 0.0 : s2 / (15.0 * n);
  gExportTiles.perSide = n;
  gExportTiles.margin = margin;
  if (!(side > 0)) return kNoErr;
  HostArtSetRef merged = nullptr;
  int32_t nUnited = 0;
  if (!CollectArtwork(&merged, &nUnited) && nUnited > 0) {
    gTileProgress = {1, 0};
    bool complete = true;
    for (int32_t j = 0; j < n && complete; j++)
      for (int32_t k = 0; k < n && complete; k++) {
        double left = model->centreX - model->halfExtent + j * side, right = left + side;
        double bottom = model->centreY - model->halfExtent + k * side, top = bottom + side;
        if (k < n - 1) top += margin;
        else bottom -= margin;
        if (j < n - 1) right += margin;
        else left -= margin;
        HostRealRect bounds = {(float)left, (float)top, (float)right, (float)bottom};
        Texture* tile = &model->tiles[j * n + k];
        complete = !RasterizeIntoTexture(merged, &bounds, kTileResolutionPoints / (side + margin),
                                         false, tile);
        if (!complete) break;
        gTileProgress.finished++;
      }
    // One progress display served every tile; it closes once, at the end.
    sUser->CloseProgress();
    gTileProgress = {0, 0};
    if (complete) SetTexturePresent(true);
  }
  if (merged) sArtSet->DisposeArtSet(&merged);
  return kNoErr;
}
