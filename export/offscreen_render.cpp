// The off-screen render of one export region and its hand-over to raster art.
#include "export/offscreen_render.h"

#include <GL/gl.h>

#include <cstring>

#include "export/texture_upload.h"
#include "host/platform/platform.h"
#include "model/model_records.h"
#include "render/checker_drawing.h"
#include "render/scene_walk.h"
#include "render/texture_faces.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"
#include "shell/suites.h"
#include "ui/checker_settings.h"
#include "ui/view_environment.h"
#include "ui/view_object.h"

namespace {

// The bitmap information header of the off-screen section, in the window
// system's 40-byte layout.
struct BitmapInfoHeader {
  uint32_t size;
  int32_t width;
  int32_t height;  // positive: rows from the bottom up
  uint16_t planes;
  uint16_t bitCount;
  uint32_t compression;
  uint32_t sizeImage;
  int32_t xPelsPerMeter;
  int32_t yPelsPerMeter;
  uint32_t clrUsed;
  uint32_t clrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40, "the header is 40 bytes");

enum { kBitmapRGB = 0, kBitmapBitsPerPixel = 24 };

// The viewer's format, drawn into a bitmap: the export's passes need the same
// buffers.
PlatPixelFormat OffscreenPixelFormat() {
  PlatPixelFormat format = ViewerPixelFormat();
  format.flags = PLAT_PF_SUPPORT_GL | PLAT_PF_DRAW_TO_BITMAP;
  return format;
}

VLErr MakeOffscreenGLContext(ViewObject* view) {
  PlatPixelFormat request = OffscreenPixelFormat();
  int32_t format = PlatChoosePixelFormat(view->offscreenDC, &request);
  if (!format || !PlatSetPixelFormat(view->offscreenDC, format)) return kOpenGLInitErr;
  view->offscreenContext = PlatCreateContext(view->offscreenDC);
  if (!view->offscreenContext) return kOpenGLInitErr;
  if (!PlatMakeCurrent(view->offscreenDC, view->offscreenContext)) return kOpenGLInitErr;
  return kNoErr;
}

VLErr MakeOffscreenBitmap(ViewObject* view) {
  void* block = nullptr;
  VLErr rc = sBlocks->AllocateBlock(sizeof(BitmapInfoHeader), "bitmapinfoheader", &block);
  if (rc) return rc;
  view->bitmapHeader = block;
  BitmapInfoHeader* header = (BitmapInfoHeader*)block;
  std::memset(header, 0, sizeof *header);
  header->size = sizeof *header;
  header->width = view->offscreenWidth;
  header->height = view->offscreenHeight;
  header->planes = 1;
  header->bitCount = kBitmapBitsPerPixel;
  header->compression = kBitmapRGB;
  uint8_t* bits = nullptr;
  view->offscreenBitmap = PlatCreateBitmap(header->width, header->height, header->bitCount, &bits);
  if (!view->offscreenBitmap) return kOpenGLInitErr;
  view->offscreenBits = bits;
  view->previousBitmap = PlatSelectBitmap(view->offscreenDC, view->offscreenBitmap);
  return view->previousBitmap ? kNoErr : kOpenGLInitErr;
}

// The export always takes every pass: the drag state only says how the
// viewer draws while the mouse moves, and a plain release leaves it set.
void DrawModelRegion(double pictureWidth, double pictureHeight, const PictureRegion* region) {
  const DisplayControls* controls = gDisplayControls;
  int32_t passes = controls->accumPasses;
  if (passes == 0) {
    SetRegionCamera(pictureWidth, pictureHeight, region);
    ClearViewer();
    DrawScene(controls->drawMode);
    return;
  }
  glDrawBuffer(GL_BACK);
  glReadBuffer(GL_BACK);
  for (int32_t i = 0; i < passes; i++) {
    SetJitteredRegionCamera(pictureWidth, pictureHeight, region, i);
    ClearViewer();
    DrawScene(controls->drawMode);
    glAccum(i == 0 ? GL_LOAD : GL_ACCUM, 1.0f / (float)passes);
  }
  glAccum(GL_RETURN, 1.0f);
  glFlush();
}

// Texture objects belong to the context that made them. The region's
// context loads its own copies and deletes them before it goes; the names of
// the viewer's artwork texture stay in its record untouched.
struct RegionTextures {
  bool loaded;
  uint32_t viewerArtworkName;
};

void LoadRegionTextures(RegionTextures* textures) {
  textures->loaded = TexturesActive();
  if (!textures->loaded) return;
  if (gExportTiles.tiledMode) {
    LoadTileTextures();
  } else {
    Texture* artwork = &gModelState->texture;
    textures->viewerArtworkName = artwork->name;
    UploadArtworkTexture(artwork);
  }
  SetTextureDisplay(true);
}

void DropRegionTextures(const RegionTextures* textures) {
  if (!textures->loaded) return;
  if (gExportTiles.tiledMode) {
    DeleteTileTextures();
  } else {
    Texture* artwork = &gModelState->texture;
    DeleteTextureObject(artwork);
    artwork->name = textures->viewerArtworkName;
  }
}

}  // namespace

VLErr OpenOffscreenContext(int32_t width, int32_t height) {
  ViewObject* view = gViewObject;
  view->offscreenWidth = width;
  view->offscreenHeight = height;
  view->offscreenDC = PlatCreateMemoryDC();
  VLErr rc = view->offscreenDC ? kNoErr : kOpenGLInitErr;
  if (!rc) rc = MakeOffscreenBitmap(view);
  if (!rc) rc = MakeOffscreenGLContext(view);
  if (rc) {
    CloseOffscreenContext();
    return rc;
  }
  InitGLState();
  return kNoErr;
}

void CloseOffscreenContext() { ReleaseOffscreenContext(gViewObject); }

void RenderRegion(uint8_t* buffer, int32_t width, int32_t height, double pictureWidth,
                  double pictureHeight, const PictureRegion* region) {
  int32_t mode = gDisplayControls->viewerMode;
  if (mode == kViewerStill || mode == kViewerAnimating) {
    DrawModelRegion(pictureWidth, pictureHeight, region);
  } else {
    // The checker views are flat: the layout seen face-on, cleared to white;
    // an export draws every plane at once.
    SetFlatRegionCamera(pictureWidth, pictureHeight, region);
    ClearViewer();
    const CheckerSettings* s = gCheckerSettings;
    if (mode == kViewerVertices) DrawCheckerVertices(s->verticesShow);
    else if (mode == kViewerSegments) DrawCheckerSegments(s->segmentsShow);
    else if (mode == kViewerPlanes) DrawCheckerPlanes(s->planesShow, kPlayAtOnce, s->planesSpeed * kPlaneSpeedUnit);
  }
  glReadBuffer(GL_FRONT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
}

void FlipRows(uint8_t* buffer, int32_t width, int32_t height) {
  size_t rowBytes = (size_t)width * 4;
  for (int32_t r = 0; r < height / 2; r++) {
    uint8_t* a = buffer + (size_t)r * rowBytes;
    uint8_t* b = buffer + (size_t)(height - 1 - r) * rowBytes;
    for (size_t i = 0; i < rowBytes; i++) {
      uint8_t t = a[i];
      a[i] = b[i];
      b[i] = t;
    }
  }
}

VLErr PlaceRasterAtViewCentre(HostArtRef art, float dx, float dy, float rotation, float scaleX,
                              float scaleY) {
  int32_t type = 0;
  VLErr rc = sArt->GetArtType(art, &type);
  if (rc || type == kHostGroupArt) return rc;
  HostRealRect bounds;
  rc = sArt->GetArtBounds(art, &bounds);
  if (rc) return rc;
  float cx = (bounds.left + bounds.right) / 2, cy = (bounds.top + bounds.bottom) / 2;
  HostRealMatrix m;
  rc = sRealMath->RealMatrixSetTranslate(&m, -cx, -cy);
  if (!rc) rc = sRealMath->RealMatrixConcatTranslate(&m, dx, dy);
  if (!rc) rc = sRealMath->RealMatrixConcatRotate(&m, rotation);
  if (!rc) rc = sRealMath->RealMatrixConcatScale(&m, scaleX, scaleY);
  if (!rc) rc = sRealMath->RealMatrixConcatTranslate(&m, cx, cy);
  if (!rc) rc = sTransformArt->TransformArt(art, &m, 1.0f, kHostTransformObjects | kHostTransformChildren);
  return rc;
}

VLErr CaptureRegion(double width, double height, const PictureRegion* region, HostArtRef raster,
                    int32_t pixelWidth, int32_t pixelHeight) {
  if (pixelWidth <= 0 || pixelHeight <= 0) return kNoErr;
  VLErr rc = OpenOffscreenContext(pixelWidth, pixelHeight);
  if (rc) return rc;
  void* block = nullptr;
  rc = sBlocks->AllocateBlock((size_t)pixelWidth * (size_t)pixelHeight * 4, "CapturePicture", &block);
  if (rc) {
    CloseOffscreenContext();
    return rc;
  }
  uint8_t* buffer = (uint8_t*)block;
  RegionTextures textures = {false, 0};
  LoadRegionTextures(&textures);
  RenderRegion(buffer, pixelWidth, pixelHeight, width, height, region);
  DropRegionTextures(&textures);
  FlipRows(buffer, pixelWidth, pixelHeight);
  CloseOffscreenContext();

  HostDocumentViewRef view = nullptr;
  HostRealPoint centre = {0, 0};
  rc = sDocumentView->GetNthDocumentView(0, &view);
  if (!rc) rc = sDocumentView->SetDocumentViewZoom(view, 1.0f);
  if (!rc) rc = sDocumentView->GetDocumentViewCenter(view, &centre);
  if (!rc)
    rc = PlaceRasterAtViewCentre(raster, centre.h - (float)(pixelWidth / 2), (float)(pixelHeight / 2) + centre.v,
                                 0.0f, 1.0f, 1.0f);
  HostRasterRecord record = {0, {0, 0, pixelWidth, pixelHeight}, pixelWidth * 3, kHostRGBColorSpace, 24};
  if (!rc) rc = sRaster->SetRasterInfo(raster, &record);
  if (!rc) {
    HostSlice slice = {0, 0, pixelHeight, pixelWidth, 0, 3};
    HostTile tile = {buffer, pixelWidth * 4, 4, 0, slice, {0, 1, 2, 3}};
    rc = sRaster->SetRasterTile(raster, &slice, &tile, &slice);
  }
  sBlocks->FreeBlock(block);
  return rc;
}
