// Regions of the picture rendered off screen: the region cameras, the row
// flip, and the capture of a flat red panel into raster art.
#include <GL/gl.h>

#include <numeric>

#include "export/offscreen_render.h"
#include "export/region_camera.h"
#include "export/texture_upload.h"
#include "export_fixture.h"
#include "render/texture_faces.h"
#include "shell/plugin_codes.h"
#include "shell/suites.h"

namespace {

// Lights are off: the panel shows the global ambient 0.5 times its red front.
constexpr Rgb kPanel = {128, 0, 0};
constexpr Rgb kBackground = {0, 0, 0};

struct FlipCase {
  int32_t width, height;
};

class FlipRowsTest : public ::testing::TestWithParam<FlipCase> {};

TEST_P(FlipRowsTest, RowsRunTheOtherWay) {
  const FlipCase& c = GetParam();
  std::vector<uint8_t> buffer((size_t)c.width * c.height * 4);
  std::iota(buffer.begin(), buffer.end(), 0);
  std::vector<uint8_t> original = buffer;
  FlipRows(buffer.data(), c.width, c.height);
  size_t row = (size_t)c.width * 4;
  for (int32_t r = 0; r < c.height; r++)
    ASSERT_TRUE(std::equal(buffer.begin() + r * row, buffer.begin() + (r + 1) * row,
                           original.begin() + (c.height - 1 - r) * row))
        << "row " << r;
}

INSTANTIATE_TEST_SUITE_P(Sizes, FlipRowsTest,
                         ::testing::Values(FlipCase{1, 1}, FlipCase{3, 5}, FlipCase{5, 2}, FlipCase{7, 7}));

class OffscreenTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    doc_ = app_.NewDocument();
    doc_->SetView({2.0, {300, 400}});
    BuildSquarePanel(50);
    SetViewerModeBackground();
    baseline_ = LiveBlocks();
  }

  void SetViewerModeBackground() {
    for (float& c : env_.backgroundColour) c = 0;
    env_.backgroundColour[3] = 1;
  }

  HostArtRef NewRaster() {
    HostArtRef raster = nullptr;
    EXPECT_EQ(sArt->NewArt(kHostRasterArt, kHostPlaceAboveAll, nullptr, &raster), kNoErr);
    return raster;
  }

  Rgb PixelOf(const std::vector<uint8_t>& rgb, int32_t width, int row, int col) const {
    const uint8_t* p = &rgb[((size_t)row * width + col) * 3];
    return {p[0], p[1], p[2]};
  }

  // The viewer's context is current again and nothing of the off-screen
  // set-up is left.
  void ExpectOffscreenGone() {
    EXPECT_EQ(PlatGetCurrentContext(), context_);
    EXPECT_EQ(view_.offscreenContext, nullptr);
    EXPECT_EQ(view_.offscreenDC, nullptr);
    EXPECT_EQ(view_.offscreenBitmap, nullptr);
    EXPECT_EQ(view_.previousBitmap, nullptr);
    EXPECT_EQ(view_.bitmapHeader, nullptr);
    EXPECT_EQ(LiveBlocks(), baseline_) << host_.Blocks().LeakReport();
  }

  vlhost::Document* doc_ = nullptr;
  size_t baseline_ = 0;
  static constexpr double kW = 1024, kH = 1024;
};

TEST_F(OffscreenTest, RegionFrustumIsTheRegionsShareOfTheViewers) {
  // X = Y = 0.625 × zoom × aspect × size = 31.25 for the 50 pt panel.
  PictureRegion whole = {0, kH, kW, 0}, leftHalf = {0, kH, kW / 2, 0}, topRight = {kW / 2, kH, kW, kH / 2};
  ViewFrustum f = FrustumOfRegion(kW, kH, &whole, 1.0f);
  EXPECT_DOUBLE_EQ(f.left, -31.25);
  EXPECT_DOUBLE_EQ(f.right, 31.25);
  EXPECT_DOUBLE_EQ(f.bottom, -31.25);
  EXPECT_DOUBLE_EQ(f.top, 31.25);
  EXPECT_DOUBLE_EQ(f.zNear, 90);
  EXPECT_DOUBLE_EQ(f.zFar, 400);
  f = FrustumOfRegion(kW, kH, &leftHalf, 1.0f);
  EXPECT_DOUBLE_EQ(f.left, -31.25);
  EXPECT_DOUBLE_EQ(f.right, 0);
  f = FrustumOfRegion(kW, kH, &topRight, 2.0f);
  EXPECT_DOUBLE_EQ(f.left, 0);
  EXPECT_DOUBLE_EQ(f.right, 62.5);
  EXPECT_DOUBLE_EQ(f.bottom, 0);
  EXPECT_DOUBLE_EQ(f.top, 62.5);
}

TEST_F(OffscreenTest, WholePictureShowsThePanelCentredOnTheView) {
  HostArtRef raster = NewRaster();
  PictureRegion whole = {0, kH, kW, 0};
  ASSERT_EQ(CaptureRegion(kW, kH, &whole, raster, 64, 48), kNoErr);
  int32_t w, h;
  std::vector<uint8_t> rgb;
  ReadRaster(raster, &w, &h, &rgb);
  ASSERT_EQ(w, 64);
  ASSERT_EQ(h, 48);
  EXPECT_TRUE(Near(PixelOf(rgb, w, h / 2, w / 2), kPanel));
  EXPECT_TRUE(Near(PixelOf(rgb, w, 1, 1), kBackground));
  EXPECT_TRUE(Near(PixelOf(rgb, w, h - 2, w - 2), kBackground));
  // One point a pixel, centred on the view's centre; the view is at zoom 1.
  HostRealRect b;
  ASSERT_EQ(sArt->GetArtBounds(raster, &b), kNoErr);
  EXPECT_FLOAT_EQ(b.left, 300 - 32);
  EXPECT_FLOAT_EQ(b.right, 300 + 32);
  EXPECT_FLOAT_EQ(b.top, 400 + 24);
  EXPECT_FLOAT_EQ(b.bottom, 400 - 24);
  EXPECT_EQ(doc_->View().zoom, 1.0);
  ExpectOffscreenGone();
}

TEST_F(OffscreenTest, TopLeftQuarterHasThePanelInItsLowerRight) {
  // The panel spans about 0.09 to 0.91 of the picture each way, so in the
  // top-left quarter it fills from about 0.18 of the raster to its right and
  // bottom edges; rows run from the top.
  HostArtRef raster = NewRaster();
  PictureRegion quarter = {0, kH, kW / 2, kH / 2};
  CaptureRegion(kW, kH, &quarter, raster, 64, 64);
  int32_t w, h;
  std::vector<uint8_t> rgb;
  ReadRaster(raster, &w, &h, &rgb);
  ASSERT_EQ(w, 64);
  EXPECT_TRUE(Near(PixelOf(rgb, w, 60, 60), kPanel));
  EXPECT_TRUE(Near(PixelOf(rgb, w, 4, 4), kBackground));
  EXPECT_TRUE(Near(PixelOf(rgb, w, 4, 60), kBackground));   // above the panel
  EXPECT_TRUE(Near(PixelOf(rgb, w, 60, 4), kBackground));   // left of it
  ExpectOffscreenGone();
}

TEST_F(OffscreenTest, AccumulationPassesAverageToThePanel) {
  controls_.accumPasses = 4;
  HostArtRef raster = NewRaster();
  PictureRegion whole = {0, kH, kW, 0};
  CaptureRegion(kW, kH, &whole, raster, 32, 32);
  int32_t w, h;
  std::vector<uint8_t> rgb;
  ReadRaster(raster, &w, &h, &rgb);
  ASSERT_EQ(w, 32);
  EXPECT_TRUE(Near(PixelOf(rgb, w, 16, 16), kPanel));
  EXPECT_TRUE(Near(PixelOf(rgb, w, 0, 0), kBackground));
  ExpectOffscreenGone();
}

TEST_F(OffscreenTest, TheExportSmoothsEvenWithADragStateLeftSet) {
  auto capture = [this](int32_t passes, int32_t drag) {
    controls_.accumPasses = passes;
    controls_.dragMode = drag;
    HostArtRef raster = NewRaster();
    PictureRegion whole = {0, kH, kW, 0};
    CaptureRegion(kW, kH, &whole, raster, 32, 32);
    int32_t w, h;
    std::vector<uint8_t> rgb;
    ReadRaster(raster, &w, &h, &rgb);
    return rgb;
  };
  std::vector<uint8_t> smoothed = capture(4, 0);
  ASSERT_NE(smoothed, capture(0, 0));  // the passes show at the panel's edges
  EXPECT_EQ(capture(4, 1), smoothed);
  ExpectOffscreenGone();
}

TEST_F(OffscreenTest, ArtworkTextureIsLoadedIntoTheOffscreenContext) {
  const float white[4] = {1, 1, 1, 1};
  std::copy(white, white + 4, document_.frontColour);
  // An all-blue artwork texture, loaded in the viewer's context only.
  void* block = nullptr;
  ASSERT_EQ(sBlocks->AllocateBlock(4 * 4 * 4, "Texture", &block), kNoErr);
  Texture& t = model_->texture;
  t.pixels = static_cast<uint8_t*>(block);
  t.width = t.height = 4;
  for (int i = 0; i < 16; i++) {
    t.pixels[i * 4 + 0] = 0;
    t.pixels[i * 4 + 1] = 0;
    t.pixels[i * 4 + 2] = 255;
  }
  UploadArtworkTexture(&t);
  SetTexturePresent(true);
  const uint32_t viewerName = t.name;
  baseline_ = LiveBlocks();
  HostArtRef raster = NewRaster();
  PictureRegion whole = {0, kH, kW, 0};
  CaptureRegion(kW, kH, &whole, raster, 32, 32);
  int32_t w, h;
  std::vector<uint8_t> rgb;
  ReadRaster(raster, &w, &h, &rgb);
  ASSERT_EQ(w, 32);
  // The texture modulates the lit white front: blue at half strength; the
  // front's grey would show had the new context no texture.
  EXPECT_TRUE(Near(PixelOf(rgb, w, 16, 16), {0, 0, 128}));
  ExpectOffscreenGone();
  // The viewer's own texture object is the record's again, alive in its context.
  EXPECT_EQ(t.name, viewerName);
  EXPECT_TRUE(glIsTexture(viewerName));
}

TEST_F(OffscreenTest, PixelBufferFailureLeavesAnEmptyRasterAndIsReturned) {
  HostArtRef raster = NewRaster();
  PictureRegion whole = {0, kH, kW, 0};
  // The header block comes first, the pixel buffer second.
  host_.Blocks().FailAllocationAfter(2);
  EXPECT_EQ(CaptureRegion(kW, kH, &whole, raster, 32, 32), kOutOfMemoryErr);
  host_.Blocks().FailAllocationAfter(0);
  int32_t w, h;
  std::vector<uint8_t> rgb;
  ReadRaster(raster, &w, &h, &rgb);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  ExpectOffscreenGone();
}

TEST_F(OffscreenTest, OffscreenFailureLeavesAnEmptyRasterAndIsReturned) {
  HostArtRef raster = NewRaster();
  PictureRegion whole = {0, kH, kW, 0};
  // Wider than any bitmap the window system makes.
  EXPECT_EQ(CaptureRegion(kW, kH, &whole, raster, PLAT_MAX_BITMAP_SIDE + 1, 8), kOpenGLInitErr);
  int32_t w, h;
  std::vector<uint8_t> rgb;
  ReadRaster(raster, &w, &h, &rgb);
  EXPECT_EQ(w, 0);
  ExpectOffscreenGone();
}

TEST_F(OffscreenTest, OpenReportsItsFailures) {
  EXPECT_EQ(OpenOffscreenContext(PLAT_MAX_BITMAP_SIDE + 1, 8), kOpenGLInitErr);
  ExpectOffscreenGone();
  host_.Blocks().FailAllocationAfter(1);
  EXPECT_EQ(OpenOffscreenContext(16, 16), kOutOfMemoryErr);
  host_.Blocks().FailAllocationAfter(0);
  ExpectOffscreenGone();
}

TEST_F(OffscreenTest, OpenMakesTheOffscreenContextCurrentAtItsSize) {
  ASSERT_EQ(OpenOffscreenContext(40, 30), kNoErr);
  EXPECT_NE(PlatGetCurrentContext(), context_);
  EXPECT_EQ(PlatGetCurrentContext(), view_.offscreenContext);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 40);
  EXPECT_EQ(viewport[3], 30);
  CloseOffscreenContext();
  ExpectOffscreenGone();
}

}  // namespace
