// Rasterizing art sets, raster records, matrices and pixels through the
// suites, real math and art transforms as the export uses them.
#include <cmath>
#include <string>
#include <vector>

#include "suite_fixture.h"

namespace vltest {
namespace {

using vlhost::Art;

// Renders art to pixels, reads the pixels back through the suites' C tables and compares them with
// values worked out by hand. The rasterizing tests share a fixture that opens a document, collects
// one layer's art into a set and makes an empty group to receive the result; they then read it
// with ReadPixels and PixelAt. The other tests start from the plain suite fixture and check raster
// tiles, matrices, shapes and the document view on objects they make or fetch themselves.
struct Rgb {
  int r, g, b;
};

// Channels 0..2 of every pixel, rows from the top, read with a 4-byte tile.
std::vector<uint8_t> ReadPixels(const HostRasterSuite* raster, HostArtRef art, int* width, int* height) {
  HostRasterRecord info{};
  // EXPECT and not ASSERT, since gtest's fatal macros cannot be used in a function that returns a
  // value.
  EXPECT_EQ(raster->GetRasterInfo(art, &info), kNoErr);
  *width = info.bounds.right - info.bounds.left;
  *height = info.bounds.bottom - info.bounds.top;
  std::vector<uint8_t> pixels(size_t(*width) * size_t(*height) * 4, 0);
  // A slice lists top, left, bottom, right, unlike the record's bounds, and then the channel range
  // with its end left out. The same slice serves raster and tile, so pixels map one to one.
  HostSlice slice{info.bounds.top, info.bounds.left, info.bounds.bottom, info.bounds.right, 0, 3};
  HostTile tile{pixels.data(), *width * 4, 4, 0, slice, {0, 1, 2, 3}};
  EXPECT_EQ(raster->GetRasterTile(art, &slice, &tile, &slice), kNoErr);
  return pixels;
}

// Makes no range check, so callers first confirm the raster's size. At width 100, column 25 of row
// 8 starts at byte (8 * 100 + 25) * 4 = 3300.
Rgb PixelAt(const std::vector<uint8_t>& pixels, int width, int col, int row) {
  const uint8_t* p = pixels.data() + (size_t(row) * size_t(width) + size_t(col)) * 4;
  return {p[0], p[1], p[2]};
}

// A global because the progress callback is a bare function pointer and gets only two numbers.
int gProgressCalls = 0;
// Counts the call, then answers 1 to go on; the comma operator drops the count from the result.
int32_t CountProgress(int32_t, int32_t) { return ++gProgressCalls, 1; }
// Goes on while current is below 1 and answers 0, which stops the work, from 1 onwards.
int32_t CancelProgress(int32_t current, int32_t) { return current < 1; }

class RasterizeTest : public SuiteTest {
 protected:
  // The art set of the Artwork layer and the page as bounds.
  void SetUp() override {
    // Comes first because the layer calls below need a current document.
    Open("red_square.svg");
    HostLayerRef layer = nullptr;
    ASSERT_EQ(layer_->GetLayerByTitle(&layer, Title("Artwork").data()), kNoErr);
    ASSERT_EQ(artSet_->NewArtSet(&set_), kNoErr);
    ASSERT_EQ(artSet_->LayerArtSet(layer, set_), kNoErr);
    // The set is already filled from the Artwork layer, so rasters placed in this new layer's
    // group never become part of their own input.
    ASSERT_EQ(layer_->InsertLayer(nullptr, kHostPlaceBelowAll, &temp_), kNoErr);
    ASSERT_EQ(art_->GetFirstArtOfLayer(temp_, &tempGroup_), kNoErr);
  }
  // Runs before ~SuiteTest, which expects every object taken from the suites to have been given
  // back.
  void TearDown() override { EXPECT_EQ(artSet_->DisposeArtSet(&set_), kNoErr); }

  HostArtSetRef set_ = nullptr;
  HostLayerRef temp_ = nullptr;
  HostArtRef tempGroup_ = nullptr;
  // Sides in the order left, top, right, bottom; y points up, so top is the larger number.
  const HostRealRect page_{0, 100, 100, 0};
};

TEST_F(RasterizeTest, RedSquareOverWhiteAtKnownResolutions) {
  // The square covers document x 10..40, y 60..90: pixel columns and rows 10..40
  // of 100 at 72 dpi. Probes sit a pixel inside or outside the edges.
  struct Probe {
    int col, row;  // at 72 dpi
    // The last two probes catch a mirrored image: flipped top to bottom the square would cover
    // rows 60..90 and turn (25, 75) red, and flipped left to right it would do the same to (75,
    // 25).
    bool red;
  } probes[] = {{11, 11, true}, {38, 38, true}, {25, 25, true}, {8, 25, false}, {42, 25, false},
                {25, 8, false}, {25, 42, false}, {25, 75, false}, {75, 25, false}};
  for (float dpi : {72.0f, 144.0f}) {
    HostRasterizeSettings settings{kHostRasterizeRGB, dpi, 0, 0};
    HostArtRef raster = nullptr;
    // Reset for each resolution, or the calls of the first pass would satisfy the check in the
    // second.
    gProgressCalls = 0;
    ASSERT_EQ(rasterize_->Rasterize(set_, &settings, &page_, kHostPlaceInsideOnBottom, tempGroup_, &raster,
                                    CountProgress),
              kNoErr);
    EXPECT_GE(gProgressCalls, 2);
    int32_t type = 0;
    HostArtRef parent = nullptr;
    ASSERT_EQ(art_->GetArtType(raster, &type), kNoErr);
    EXPECT_EQ(type, kHostRasterArt);
    ASSERT_EQ(art_->GetArtParent(raster, &parent), kNoErr);
    EXPECT_EQ(parent, tempGroup_);

    int w = 0, h = 0;
    std::vector<uint8_t> pixels = ReadPixels(raster_, raster, &w, &h);
    // At 144 dpi the scale is 2, so the square covers pixels 20..80: probe 38 lands on 76, inside,
    // and probe 42 on 84, outside.
    int scale = int(dpi / 72);
    // Fatal, because the probes below index the buffer by this size.
    ASSERT_EQ(w, 100 * scale);
    ASSERT_EQ(h, 100 * scale);
    for (const Probe& p : probes) {
      Rgb c = PixelAt(pixels, w, p.col * scale, p.row * scale);
      Rgb want = p.red ? Rgb{255, 0, 0} : Rgb{255, 255, 255};
      EXPECT_EQ(c.r, want.r) << dpi << " dpi at " << p.col << "," << p.row;
      EXPECT_EQ(c.g, want.g) << dpi << " dpi at " << p.col << "," << p.row;
      EXPECT_EQ(c.b, want.b) << dpi << " dpi at " << p.col << "," << p.row;
    }
    // The raster lies exactly on the bounds.
    HostRealRect bounds{};
    // Bounds are in points, so they stay 100 by 100 even when the raster has 200 by 200 pixels.
    ASSERT_EQ(art_->GetArtBounds(raster, &bounds), kNoErr);
    EXPECT_FLOAT_EQ(bounds.left, 0);
    EXPECT_FLOAT_EQ(bounds.top, 100);
    EXPECT_FLOAT_EQ(bounds.right, 100);
    EXPECT_FLOAT_EQ(bounds.bottom, 0);
    ASSERT_EQ(art_->DisposeArt(raster), kNoErr);
  }
}

TEST_F(RasterizeTest, ACancelAnswersStopAndMakesNoRaster) {
  HostRasterizeSettings settings{kHostRasterizeRGB, 72, 3, 0};
  // Starts as a non-null junk pointer, so finding null afterwards proves that the cancelled call
  // cleared it.
  HostArtRef raster = reinterpret_cast<HostArtRef>(&settings);
  EXPECT_EQ(rasterize_->Rasterize(set_, &settings, &page_, kHostPlaceInsideOnBottom, tempGroup_, &raster,
                                  CancelProgress),
            kUserCancelErr);
  EXPECT_EQ(raster, nullptr);
  // The group was empty before, so a child here would be a raster left behind by the cancelled
  // call.
  HostArtRef child = nullptr;
  ASSERT_EQ(art_->GetArtFirstChild(tempGroup_, &child), kNoErr);
  EXPECT_EQ(child, nullptr);
}

// Each case spoils one input and keeps the rest valid. NaN has its own case because it fails
// ordered comparisons, so a plain test for resolution <= 0 would let it pass. The last case would
// need about 1.4e9 pixels a side.
TEST_F(RasterizeTest, BadSettingsAreRefused) {
  HostArtRef raster = nullptr;
  const HostRealRect upsideDown{0, 0, 100, 100};
  struct Case {
    HostRasterizeSettings settings;
    const HostRealRect* bounds;
  } cases[] = {
      {{kHostRasterizeRGB, 0, 0, 0}, &page_},
      {{kHostRasterizeRGB, NAN, 0, 0}, &page_},
      {{1, 72, 0, 0}, &page_},
      {{kHostRasterizeRGB, 72, 0, 0}, &upsideDown},
      {{kHostRasterizeRGB, 1e9f, 0, 0}, &page_},  // far too many pixels
  };
  for (const Case& c : cases)
    EXPECT_EQ(rasterize_->Rasterize(set_, &c.settings, c.bounds, kHostPlaceInsideOnBottom, tempGroup_, &raster,
                                    nullptr),
              kBadParameterErr)
        << c.settings.resolution;
}

TEST_F(SuiteTest, ExportBlockIsWrittenScaledAndMovedLikeTheExport) {
  Open("red_square.svg");
  HostArtRef raster = nullptr;
  ASSERT_EQ(art_->NewArt(kHostRasterArt, kHostPlaceAboveAll, nullptr, &raster), kNoErr);
  const int w = 4, h = 2;
  // The raster stores 3 bytes a pixel, 12 a row, while the tile below uses 4 a pixel and 16 a row,
  // so the copy has to step through each at its own pace.
  HostRasterRecord info{0, {0, 0, w, h}, w * 3, kHostRGBColorSpace, 24};
  ASSERT_EQ(raster_->SetRasterInfo(raster, &info), kNoErr);
  // 4 bytes a pixel, byte 3 ignored; pixel (col, row) has red = 10·col + row.
  std::vector<uint8_t> buffer(w * h * 4);
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      uint8_t* p = &buffer[size_t(row * w + col) * 4];
      // Red differs for every pixel, so swapped rows or columns show up; pixel (3, 1) gets 31.
      p[0] = uint8_t(10 * col + row), p[1] = 7, p[2] = 9, p[3] = 0xEE;
    }
  HostSlice slice{0, 0, h, w, 0, 3};
  HostTile tile{buffer.data(), w * 4, 4, 0, slice, {0, 1, 2, 3}};
  ASSERT_EQ(raster_->SetRasterTile(raster, &slice, &tile, &slice), kNoErr);
  int rw, rh;
  std::vector<uint8_t> back = ReadPixels(raster_, raster, &rw, &rh);
  for (size_t i = 0; i < buffer.size(); ++i) {
    if (i % 4 == 3) continue;  // byte 3 is not a channel of an RGB raster
    ASSERT_EQ(back[i], buffer[i]) << i;
  }

  // Channels may go to any byte of the tile's pixels: blue, green, red here.
  std::vector<uint8_t> bgr(w * h * 3, 0);
  // Entry i of the map is the byte that channel i goes to: red to byte 2, green to 1, blue to 0.
  // Byte 0 of the first pixel is therefore blue, 9.
  HostTile reversed{bgr.data(), w * 3, 3, 0, slice, {2, 1, 0}};
  ASSERT_EQ(raster_->GetRasterTile(raster, &slice, &reversed, &slice), kNoErr);
  EXPECT_EQ(bgr[0], 9);
  EXPECT_EQ(bgr[2], 0);
  EXPECT_EQ(bgr[(1 * w + 3) * 3 + 2], 31);  // red of pixel (3, 1)

  // A slice outside the raster or a tile too narrow for it is refused, and
  // nothing is written.
  HostSlice outside{0, 0, h + 1, w, 0, 3};
  // Its rows are cut to 4 bytes, room for one pixel where the slice needs four, 16 bytes.
  HostTile narrow = tile;
  narrow.rowBytes = 4;
  // Spans two channels against the three of the other slice, so the two do not match.
  HostSlice twoChannels{0, 0, h, w, 0, 2};
  EXPECT_EQ(raster_->SetRasterTile(raster, &outside, &tile, &outside), kBadParameterErr);
  EXPECT_EQ(raster_->SetRasterTile(raster, &slice, &narrow, &slice), kBadParameterErr);
  EXPECT_EQ(raster_->SetRasterTile(raster, &slice, &tile, &twoChannels), kBadParameterErr);

  // A new raster starts with its top-left corner at the origin, one point per
  // pixel; scale it about its centre by 2 and move it as the export does.
  HostRealRect bounds{};
  ASSERT_EQ(art_->GetArtBounds(raster, &bounds), kNoErr);
  EXPECT_FLOAT_EQ(bounds.left, 0);
  EXPECT_FLOAT_EQ(bounds.top, 0);
  EXPECT_FLOAT_EQ(bounds.right, w);
  EXPECT_FLOAT_EQ(bounds.bottom, -h);
  HostRealMatrix m{};
  // With bounds 0..4 across and 0 down to -2, the centre is (2, -1).
  float cx = (bounds.left + bounds.right) / 2, cy = (bounds.top + bounds.bottom) / 2;
  ASSERT_EQ(raster_->GetRasterMatrix(raster, &m), kNoErr);
  // Each concatenation acts after what the matrix already does, so the order matters: centre to
  // the origin, scale, then back. The corner (0, 0) goes to (-2, 1), (-4, 2) and ends at (-2, 1).
  ASSERT_EQ(math_->RealMatrixConcatTranslate(&m, -cx, -cy), kNoErr);
  ASSERT_EQ(math_->RealMatrixConcatScale(&m, 2, 2), kNoErr);
  ASSERT_EQ(math_->RealMatrixConcatTranslate(&m, cx, cy), kNoErr);
  ASSERT_EQ(raster_->SetRasterMatrix(raster, &m), kNoErr);
  HostRealMatrix move{};
  ASSERT_EQ(math_->RealMatrixSetTranslate(&move, 100, 50), kNoErr);
  ASSERT_EQ(transform_->TransformArt(raster, &move, 1, kHostTransformObjects | kHostTransformChildren), kNoErr);
  ASSERT_EQ(art_->GetArtBounds(raster, &bounds), kNoErr);
  // Doubling makes half the new width equal to w and half the new height equal to h. After the
  // move the raster spans 98..106 across and 47..51 up.
  EXPECT_FLOAT_EQ(bounds.left, 100 + cx - w);
  EXPECT_FLOAT_EQ(bounds.right, 100 + cx + w);
  EXPECT_FLOAT_EQ(bounds.top, 50 + cy + h);
  EXPECT_FLOAT_EQ(bounds.bottom, 50 + cy - h);
}

// Both cases would fail with the order reversed. Translating first gives (1 + 10) * 2 = 22, where
// scaling first would give 12; scaling first gives (3, 0) and then (0, 3), where rotating first
// would end at (0, 1).
TEST_F(SuiteTest, RealMathAppliesConcatenationsAfterTheMatrix) {
  struct Case {
    const char* what;
    HostRealMatrix m;
    HostRealPoint in, out;
  } cases[] = {
      {"translate then scale", {}, {1, 0}, {22, 0}},
      {"scale then rotate a quarter", {}, {1, 0}, {0, 3}},
  };
  ASSERT_EQ(math_->RealMatrixSetTranslate(&cases[0].m, 10, 0), kNoErr);
  ASSERT_EQ(math_->RealMatrixConcatScale(&cases[0].m, 2, 2), kNoErr);
  ASSERT_EQ(math_->RealMatrixSetScale(&cases[1].m, 3, 1), kNoErr);
  ASSERT_EQ(math_->RealMatrixConcatRotate(&cases[1].m, float(M_PI / 2)), kNoErr);
  for (const Case& c : cases) {
    HostRealPoint p{};
    ASSERT_EQ(math_->RealMatrixXformPoint(&c.m, &c.in, &p), kNoErr);
    // Needs a tolerance because a quarter turn in float is not exact, which leaves a tiny
    // remainder where 0 is expected.
    EXPECT_NEAR(p.h, c.out.h, 1e-5) << c.what;
    EXPECT_NEAR(p.v, c.out.v, 1e-5) << c.what;
  }
}

TEST_F(SuiteTest, ShapesAreClosedPathsOnTheirRectangle) {
  Open("red_square.svg");
  // Both functions take top, left, bottom, right, so one call serves for the two: top 20, left 10,
  // bottom 10, right 20.
  for (auto make : {shape_->NewRect, shape_->NewOval}) {
    HostArtRef a = nullptr;
    ASSERT_EQ(make(20, 10, 10, 20, 0, &a), kNoErr);
    int16_t n = 0;
    int32_t closed = 0;
    HostRealRect b{};
    ASSERT_EQ(path_->GetPathSegmentCount(a, &n), kNoErr);
    ASSERT_EQ(path_->GetPathClosed(a, &closed), kNoErr);
    ASSERT_EQ(art_->GetArtBounds(a, &b), kNoErr);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(closed, 1);
    EXPECT_NEAR(b.left, 10, 1e-4);
    EXPECT_NEAR(b.right, 20, 1e-4);
    EXPECT_NEAR(b.bottom, 10, 1e-4);
    EXPECT_NEAR(b.top, 20, 1e-4);
  }
  HostArtRef a = nullptr;
  EXPECT_EQ(shape_->NewRect(10, 10, 20, 20, 0, &a), kBadParameterErr);  // top below bottom
}

TEST_F(SuiteTest, DocumentViewZoomAndCentre) {
  Open("red_square.svg");
  HostDocumentViewRef view = nullptr;
  ASSERT_EQ(view_->GetNthDocumentView(0, &view), kNoErr);
  EXPECT_EQ(view_->GetNthDocumentView(1, &view), kBadParameterErr);
  // Fetched again so that nothing below depends on what the refused call left in the variable.
  ASSERT_EQ(view_->GetNthDocumentView(0, &view), kNoErr);
  ASSERT_EQ(view_->SetDocumentViewZoom(view, 2), kNoErr);
  HostRealPoint centre{30, 40};
  ASSERT_EQ(view_->SetDocumentViewCenter(view, &centre), kNoErr);
  float zoom = 0;
  HostRealPoint got{};
  HostRealRect bounds{};
  ASSERT_EQ(view_->GetDocumentViewZoom(view, &zoom), kNoErr);
  ASSERT_EQ(view_->GetDocumentViewCenter(view, &got), kNoErr);
  // The view shows 50 points at zoom 2, 25 to each side of (30, 40), which puts left at 5 and top
  // at 65.
  ASSERT_EQ(view_->GetDocumentViewBounds(view, &bounds), kNoErr);
  EXPECT_EQ(zoom, 2);
  EXPECT_EQ(got.h, 30);
  EXPECT_EQ(got.v, 40);
  EXPECT_FLOAT_EQ(bounds.left, 30 - 25);  // a 100 pt page at zoom 2
  EXPECT_FLOAT_EQ(bounds.top, 40 + 25);
  EXPECT_EQ(view_->SetDocumentViewZoom(view, 0), kBadParameterErr);
}

}  // namespace
}  // namespace vltest
