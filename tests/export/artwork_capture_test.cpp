// The artwork texture and the export tiles, rasterized from the fixture
// document's Artwork layer through the host's document suites.
#include <GL/gl.h>

#include "export/artwork_capture.h"
#include "export/texture_upload.h"
#include "export_fixture.h"
#include "model/layer_roles.h"
#include "render/texture_faces.h"
#include "shell/suites.h"

namespace {

constexpr Rgb kRed = {255, 0, 0};
constexpr Rgb kWhite = {255, 255, 255};

class CaptureTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    doc_ = Open("artwork.svg");
    ASSERT_NE(doc_, nullptr);
    AddRole("Notes", kRoleOther);
    AddRole("Artwork", kRoleArtwork);
    AddRole("Cut", kRoleCut);
    // The layout's frame: the 200 pt page.
    model_->centreX = 100;
    model_->centreY = 100;
    model_->halfExtent = 100;
    ASSERT_EQ(doc_->SetCurrentLayer(LayerNamed("Cut")), kNoErr);
    layerCount_ = doc_->LayerCount();
  }

  Rgb TexelAt(const Texture& t, int row, int col) const {
    const uint8_t* p = t.pixels + ((size_t)row * t.width + col) * 4;
    return {p[0], p[1], p[2]};
  }

  // The document is as it was: same layers, the user's current layer, and
  // no raster anywhere.
  void ExpectDocumentUntouched() const {
    EXPECT_EQ(doc_->LayerCount(), layerCount_);
    EXPECT_EQ(doc_->CurrentLayer(), LayerNamed("Cut"));
    for (size_t i = 0; i < doc_->LayerCount(); i++)
      for (vlhost::Art* a : doc_->LayerArtSet(doc_->LayerAt(i)))
        EXPECT_NE(a->Type(), vlhost::ArtType::Raster) << "left on " << doc_->LayerAt(i)->Title();
  }

  void ExpectNoTexture() {
    EXPECT_EQ(model_->texture.pixels, nullptr);
    EXPECT_EQ(model_->texture.present, 0);
    EXPECT_EQ(LiveBlocksNamed("Texture"), 0u);
  }

  vlhost::Document* doc_ = nullptr;
  size_t layerCount_ = 0;
};

// Squares of the texture grid at resolution R: the red square covers
// document x 20..60 and y 140..180 of the 0..200 square, that is columns and
// rows 0.1 R to 0.3 R from the top-left.
class CaptureAtResolution : public CaptureTest, public ::testing::WithParamInterface<int> {};

TEST_P(CaptureAtResolution, RedSquareAtItsPlaceAndWhiteElsewhere) {
  int r = GetParam();
  env_.textureResolution = (float)r;
  ASSERT_EQ(CaptureArtworkTexture(), kNoErr);
  const Texture& t = model_->texture;
  ASSERT_NE(t.pixels, nullptr);
  EXPECT_EQ(t.width, r);
  EXPECT_EQ(t.height, r);
  EXPECT_EQ(t.present, 1);
  EXPECT_TRUE(glIsTexture(t.name));
  int in0 = r / 10 + 1, in1 = 3 * r / 10 - 2;
  for (int row = in0; row <= in1; row++)
    for (int col = in0; col <= in1; col++) ASSERT_TRUE(Near(TexelAt(t, row, col), kRed)) << row << "," << col;
  // Below the red square (a flipped texture would be red here), right of it,
  // and where the layer without a role has its blue square.
  EXPECT_TRUE(Near(TexelAt(t, 8 * r / 10, r / 5), kWhite));
  EXPECT_TRUE(Near(TexelAt(t, r / 5, 8 * r / 10), kWhite));
  EXPECT_TRUE(Near(TexelAt(t, 3 * r / 4, 3 * r / 4), kWhite));
  for (int i = 0; i < r * r; i++) ASSERT_EQ(t.pixels[i * 4 + 3], 255);
  EXPECT_EQ(gProgressLog.text, "Generating texture...");
  EXPECT_EQ(gProgressLog.current, gProgressLog.total);
  EXPECT_EQ(gProgressLog.closes, 1);
  ExpectDocumentUntouched();
}

INSTANTIATE_TEST_SUITE_P(Resolutions, CaptureAtResolution, ::testing::Values(64, 256));

TEST_F(CaptureTest, NewCaptureReplacesTheOldTexture) {
  env_.textureResolution = 128;
  ASSERT_EQ(CaptureArtworkTexture(), kNoErr);
  env_.textureResolution = 64;
  ASSERT_EQ(CaptureArtworkTexture(), kNoErr);
  EXPECT_EQ(model_->texture.width, 64);
  EXPECT_EQ(LiveBlocksNamed("Texture"), 1u);
}

TEST_F(CaptureTest, NoArtworkLayerMakesNoTexture) {
  FreeLayerRoleList();
  AddRole("Cut", kRoleCut);
  AddRole("Missing", kRoleArtwork);  // a record whose layer the host does not have
  EXPECT_EQ(CaptureArtworkTexture(), kNoErr);
  ExpectNoTexture();
  ExpectDocumentUntouched();
}

// Every failure after the temporary layer was made: the capture gives up
// without a texture, and still removes the layer and restores the current one.
enum class Failure { Cancel, TextureBlock, RasterRead };

const HostRasterSuite* gRealRaster = nullptr;
VLErr FailingGetRasterTile(HostArtRef, const HostSlice*, const HostTile*, const HostSlice*) {
  return kBadParameterErr;
}

std::string FailureName(const ::testing::TestParamInfo<Failure>& info) {
  static const char* const kNames[] = {"Cancel", "TextureBlock", "RasterRead"};
  return kNames[(int)info.param];
}

class CaptureFailure : public CaptureTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(CaptureFailure, LeavesNoTextureAndNoTrace) {
  HostRasterSuite failing{};
  switch (GetParam()) {
    case Failure::Cancel: gProgressLog.cancel = true; break;
    case Failure::TextureBlock: host_.Blocks().FailAllocationAfter(1); break;
    case Failure::RasterRead:
      gRealRaster = sRaster;
      failing = *sRaster;
      failing.GetRasterTile = FailingGetRasterTile;
      sRaster = &failing;
      break;
  }
  EXPECT_EQ(CaptureArtworkTexture(), kNoErr);
  if (gRealRaster) sRaster = gRealRaster;
  gRealRaster = nullptr;
  host_.Blocks().FailAllocationAfter(0);
  ExpectNoTexture();
  ExpectDocumentUntouched();
}

INSTANTIATE_TEST_SUITE_P(Failures, CaptureFailure,
                         ::testing::Values(Failure::Cancel, Failure::TextureBlock, Failure::RasterRead),
                         FailureName);

TEST_F(CaptureTest, ProgressRunsOverAllTilesOfATileCapture) {
  ASSERT_EQ(CaptureExportTiles(), kNoErr);
  // The picture gives one tile: the whole square, 1024 pixels, every pixel opaque.
  EXPECT_EQ(gExportTiles.perSide, 1);
  EXPECT_EQ(gExportTiles.margin, 0.0);
  const Texture& t = model_->tiles[0];
  ASSERT_NE(t.pixels, nullptr);
  EXPECT_EQ(t.width, 1024);
  EXPECT_EQ(t.height, 1024);
  EXPECT_TRUE(Near(TexelAt(t, 200, 200), kRed));
  EXPECT_TRUE(Near(TexelAt(t, 800, 200), kWhite));
  // Nothing goes into the current (the viewer's) context: each context that
  // draws the tiles loads and deletes its own copies.
  EXPECT_EQ(t.name, 0u);
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_EQ(model_->texture.present, 1);
  EXPECT_EQ(gProgressLog.closes, 1);
  ExpectDocumentUntouched();
}

TEST_F(CaptureTest, CancelledTileCaptureLeavesTheTileEmpty) {
  gProgressLog.cancel = true;
  EXPECT_EQ(CaptureExportTiles(), kNoErr);
  EXPECT_EQ(model_->tiles[0].pixels, nullptr);
  EXPECT_EQ(model_->texture.present, 0);
  ExpectDocumentUntouched();
}

struct TileCountCase {
  int32_t width, height, tiles;
};

class TileCount : public ::testing::TestWithParam<TileCountCase> {};

TEST_P(TileCount, ShorterSideInTilesRoundedHalfUp) {
  const TileCountCase& c = GetParam();
  EXPECT_EQ(TileCountFor(c.width, c.height), c.tiles) << c.width << " x " << c.height;
}

INSTANTIATE_TEST_SUITE_P(Table, TileCount,
                         ::testing::Values(TileCountCase{1024, 1024, 1}, TileCountCase{100, 5000, 1},
                                           TileCountCase{1535, 2000, 1}, TileCountCase{1536, 2000, 2},
                                           TileCountCase{3000, 2559, 2}, TileCountCase{2560, 9000, 3},
                                           TileCountCase{20000, 20000, 10}));

TEST(ChooseTileCountTest, TheExportPictureGivesOneTile) { EXPECT_EQ(ChooseTileCount(), 1); }

// The alpha of an uploaded tile: what a neighbour paints is transparent.
class TileAlpha : public ExportTest {
 protected:
  // A 32 × 32 tile record of opaque-to-be texels, uploaded as tile (j, k) of n.
  void Upload(int32_t j, int32_t k, int32_t n) {
    void* block = nullptr;
    ASSERT_EQ(sBlocks->AllocateBlock(32 * 32 * 4, "Texture", &block), kNoErr);
    tile_ = &model_->tiles[j * n + k];
    tile_->pixels = static_cast<uint8_t*>(block);
    tile_->width = tile_->height = 32;
    gExportTiles.perSide = n;
    UploadTileTexture(tile_, j, k);
  }
  int Alpha(int row, int col) const { return tile_->pixels[(row * 32 + col) * 4 + 3]; }
  Texture* tile_ = nullptr;
};

TEST_F(TileAlpha, SingleTileIsOpaqueEverywhere) {
  Upload(0, 0, 1);
  for (int i = 0; i < 32; i++)
    for (int p = 0; p < 32; p++) ASSERT_EQ(Alpha(i, p), 255) << i << "," << p;
  EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
}

TEST_F(TileAlpha, BottomLeftOfTwoKeepsItsOuterEdgesAndNoBands) {
  Upload(0, 0, 2);
  EXPECT_EQ(Alpha(16, 0), 255);   // left edge: outside of the square
  EXPECT_EQ(Alpha(31, 16), 255);  // bottom edge: outside
  EXPECT_EQ(Alpha(16, 31), 0);    // right edge: the neighbour's
  EXPECT_EQ(Alpha(0, 16), 0);     // top edge: the neighbour's
  EXPECT_EQ(Alpha(16, 1), 255);   // no left band in the first column
  EXPECT_EQ(Alpha(30, 16), 255);  // no bottom band in the bottom row
}

TEST_F(TileAlpha, TopRightOfTwoLosesTheOverlapBands) {
  Upload(1, 1, 2);
  // Left band: columns below 2W/16 - 1 = 3; bottom band: rows above 14H/16 = 28.
  EXPECT_EQ(Alpha(16, 2), 0);
  EXPECT_EQ(Alpha(16, 3), 255);
  EXPECT_EQ(Alpha(29, 16), 0);
  EXPECT_EQ(Alpha(28, 16), 255);
  EXPECT_EQ(Alpha(0, 16), 255);   // top edge: outside
  EXPECT_EQ(Alpha(16, 31), 255);  // right edge: outside
}

TEST_F(ExportTest, FreeTextureEmptiesTheRecordAndDeletesItsObject) {
  void* block = nullptr;
  ASSERT_EQ(sBlocks->AllocateBlock(4 * 4 * 4, "Texture", &block), kNoErr);
  Texture& t = model_->texture;
  t.pixels = static_cast<uint8_t*>(block);
  t.width = t.height = 4;
  UploadArtworkTexture(&t);
  uint32_t name = t.name;
  ASSERT_TRUE(glIsTexture(name));
  glEnable(GL_TEXTURE_2D);
  FreeTexture(&t);
  EXPECT_FALSE(glIsTexture(name));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(t.pixels, nullptr);
  EXPECT_EQ(t.width, 0);
  EXPECT_EQ(t.present, 0);
}

}  // namespace
