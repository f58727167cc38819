// Planning and painting the export picture block by block.
#include "export/picture_assembly.h"

#include <cmath>

#include "export/offscreen_render.h"
#include "export/progress_palette.h"
#include "export/texture_upload.h"
#include "model/model_records.h"
#include "render/texture_faces.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_globals.h"
#include "shell/suites.h"
#include "ui/view_environment.h"

namespace {

constexpr int32_t kBlockSide = 1024;     // pixels of a full block
constexpr int32_t kLeastOwnBlock = 100;  // a remainder up to this widens the last block instead
constexpr int32_t kPictureSide = 1024;   // the picture has kPictureSide² pixels
enum {
  kProgressStringList = 26480,
  kPaintingIndex = 2,  // "Painting..."
};
// Neighbouring blocks overlap by twice this, so that no gap shows.
constexpr double kBlockOverlap = 5.0;

// Blocks along one side: their count, and each one's first pixel and size.
int32_t BlocksAlong(int32_t pixels) {
  return pixels / kBlockSide + (pixels % kBlockSide > kLeastOwnBlock ? 1 : 0);
}

int32_t BlockSize(int32_t index, int32_t count, int32_t pixels) {
  return index == count - 1 ? pixels - (count - 1) * kBlockSide : kBlockSide;
}

// Block rectangle a widened by the overlap on every side inside the picture.
PictureRegion WidenedBlock(const PictureRegion& a, double width, double height) {
  PictureRegion w = a;
  if (a.left != 0) w.left -= kBlockOverlap;
  if (a.right != width) w.right += kBlockOverlap;
  if (a.top != height) w.top += kBlockOverlap;
  if (a.bottom != 0) w.bottom -= kBlockOverlap;
  return w;
}

VLErr PaintBlock(const ExportPlan& plan, int32_t i, HostArtRef group, const HostRealRect& place) {
  PictureRegion a = WidenedBlock(plan.blocks[i], plan.width, plan.height);
  HostArtRef raster = nullptr;
  VLErr rc = sArt->NewArt(kHostRasterArt, kHostPlaceInsideOnTop, group, &raster);
  if (rc) return rc;
  int32_t pw = plan.blockPixelWidth[i], ph = plan.blockPixelHeight[i];
  rc = CaptureRegion(plan.width, plan.height, &a, raster, pw, ph);
  if (rc) return rc;
  SetProgressPalette(i + 2, plan.count + 1);
  HostRealRect g;
  rc = sArt->GetArtBounds(raster, &g);
  if (!rc) rc = ScaleRasterAbout(raster, &g, (float)((a.right - a.left) / pw), (float)((a.top - a.bottom) / ph));
  if (!rc) rc = sArt->GetArtBounds(raster, &g);
  if (rc) return rc;
  double acx = (a.left + a.right) / 2, acy = (a.top + a.bottom) / 2;
  double gcx = ((double)g.left + g.right) / 2, gcy = ((double)g.top + g.bottom) / 2;
  // Measured from B's bottom edge, not from its top: G is not centred exactly
  // like B when the block's pixel height is odd.
  return MoveRaster(raster, (float)(acx + place.left - gcx), (float)(place.bottom + acy - gcy));
}

}  // namespace

void PlanExportBlocks(double aspectX, double aspectY, ExportPlan* plan) {
  *plan = {};
  plan->pixelWidth = (int32_t)std::floor(kPictureSide * std::sqrt(aspectX / aspectY));
  plan->pixelHeight = (int32_t)std::floor(kPictureSide * std::sqrt(aspectY / aspectX));
  plan->width = plan->pixelWidth;  // 72 dots an inch: a point a pixel
  plan->height = plan->pixelHeight;
  plan->columns = BlocksAlong(plan->pixelWidth);
  plan->rows = BlocksAlong(plan->pixelHeight);
  // A picture of a million pixels has at most 11 blocks; anything beyond the
  // table is a picture shape no viewer gives.
  if (plan->columns * plan->rows > kMaxExportBlocks) plan->columns = plan->rows = 0;
  plan->count = plan->columns * plan->rows;
  double sx = plan->width / plan->pixelWidth, sy = plan->height / plan->pixelHeight;
  for (int32_t i = 0; i < plan->count; i++) {
    int32_t c = i / plan->rows, r = i % plan->rows;
    int32_t pw = BlockSize(c, plan->columns, plan->pixelWidth);
    int32_t ph = BlockSize(r, plan->rows, plan->pixelHeight);
    double x0 = (double)c * kBlockSide, y0 = (double)r * kBlockSide;
    plan->blocks[i] = {x0 * sx, (y0 + ph) * sy, (x0 + pw) * sx, y0 * sy};
    plan->blockPixelWidth[i] = pw;
    plan->blockPixelHeight[i] = ph;
  }
}

VLErr ScaleRasterAbout(HostArtRef raster, const HostRealRect* bounds, float sx, float sy) {
  float cx = (bounds->left + bounds->right) / 2, cy = (bounds->top + bounds->bottom) / 2;
  HostRealMatrix m;
  VLErr rc = sRaster->GetRasterMatrix(raster, &m);
  if (!rc) rc = sRealMath->RealMatrixConcatTranslate(&m, -cx, -cy);
  if (!rc) rc = sRealMath->RealMatrixConcatScale(&m, sx, sy);
  if (!rc) rc = sRealMath->RealMatrixConcatTranslate(&m, cx, cy);
  if (!rc) rc = sRaster->SetRasterMatrix(raster, &m);
  return rc;
}

VLErr MoveRaster(HostArtRef raster, float dx, float dy) {
  HostRealMatrix m;
  VLErr rc = sRaster->GetRasterMatrix(raster, &m);
  if (!rc) rc = sRealMath->RealMatrixConcatTranslate(&m, dx, dy);
  if (!rc) rc = sRaster->SetRasterMatrix(raster, &m);
  return rc;
}

VLErr PaintExportPicture() {
  ExportPlan plan;
  PlanExportBlocks(gViewEnvironment->aspectX, gViewEnvironment->aspectY, &plan);
  HostArtRef group = nullptr;
  VLErr rc = sArt->NewArt(kHostGroupArt, kHostPlaceAboveAll, nullptr, &group);
  char text[kProgressTextMax + 1] = "";
  PluginRef self = gGlobals ? gGlobals->self : nullptr;
  if (sADMBasic) sADMBasic->GetIndexString(self, kProgressStringList, kPaintingIndex, text, sizeof text);
  ShowProgressPalette(text);
  HostDocumentViewRef view = nullptr;
  HostRealPoint centre = {0, 0};
  if (!rc) rc = sDocumentView->GetNthDocumentView(0, &view);
  if (!rc) rc = sDocumentView->SetDocumentViewZoom(view, 1.0f);
  if (!rc) rc = sDocumentView->GetDocumentViewCenter(view, &centre);
  HostRealRect place = {(float)(centre.h - plan.width / 2), (float)(centre.v + plan.height / 2),
                        (float)(centre.h + plan.width / 2), (float)(centre.v - plan.height / 2)};
  SetProgressPalette(1, plan.count + 1);
  for (int32_t i = 0; !rc && i < plan.count; i++) rc = PaintBlock(plan, i, group, place);
  // Closed after the blocks, also when there were none or one failed, so
  // that no palette is left behind.
  CloseProgressPalette();
  FreeTileTextures();
  return rc;
}
