// Texture switches, texture coordinates of the flat layout, and textured
// panels drawn with the single artwork texture and with export tiles.
#include <GL/gl.h>

#include "render/draw_modes.h"
#include "render/texture_faces.h"
#include "render_fixture.h"

namespace {

// One square panel that the artwork square covers exactly (S = 50).
class TextureTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    AddCutRect(-50, -50, 50, 50);
    Build(0, 0);
  }
  // Quadrant colours of a 2 × 2 artwork, rows from the top.
  static constexpr uint32_t kTopLeft = 0xff0000ff, kTopRight = 0x00ff00ff,
                            kBottomLeft = 0x0000ffff, kBottomRight = 0xffff00ff;
  void UseQuadrantArtwork() {
    model_->texture.name = MakeTexture(2, 2, {kTopLeft, kTopRight, kBottomLeft, kBottomRight}, false);
    SetTextureDisplay(true);
    SetTexturePresent(true);
  }
};

TEST_F(TextureTest, SingleTextureCoordinatesSpanTheArtworkSquare) {
  struct Case {
    double x, y, s, t;
  } cases[] = {{0, 0, 0.5, 0.5}, {-50, 50, 0, 0}, {50, -50, 1, 1}, {25, 0, 0.75, 0.5},
               {0, 25, 0.5, 0.25}};
  for (const Case& c : cases) {
    double s, t;
    TexCoordFor(c.x, c.y, &s, &t);
    EXPECT_DOUBLE_EQ(s, c.s) << c.x << ", " << c.y;
    EXPECT_DOUBLE_EQ(t, c.t) << c.x << ", " << c.y;
  }
}

TEST_F(TextureTest, TiledTextureCoordinates) {
  const double k = 100.0 / (50.0 + 100.0 / 30.0);  // two tiles a side, margin 2S / 30
  struct Case {
    int32_t n;
    double margin;
    int32_t tile;
    double x, y, s, t;
  } cases[] = {
      {1, 0, 0, 20, -10, 0.7, 0.6},  // one tile: the single texture
      {1, 0, 0, -50, 50, 0, 0},
      {2, 100.0 / 30.0, 0, 0, 0, k / 2, 1 - k / 2},
      {2, 100.0 / 30.0, 3, 0, 0, 1 - k / 2, k / 2},
      {2, 100.0 / 30.0, 0, -50, -50, 0, 1},  // tile 0's own corner of the artwork
      {2, 100.0 / 30.0, 3, 50, 50, 1, 0},
  };
  for (const Case& c : cases) {
    double s, t;
    TileTexCoordFor(c.x, c.y, c.tile, c.n, c.margin, &s, &t);
    EXPECT_NEAR(s, c.s, 1e-12) << "n " << c.n << " tile " << c.tile << " at " << c.x << ", " << c.y;
    EXPECT_NEAR(t, c.t, 1e-12) << "n " << c.n << " tile " << c.tile << " at " << c.x << ", " << c.y;
  }
}

TEST_F(TextureTest, SwitchesEnableTexturingOnlyWhileBothFlagsAreSet) {
  model_->texture.present = 0;
  SetTextureDisplay(true);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  SetTexturePresent(true);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(TexturesActive());
  SetTextureDisplay(false);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(model_->texture.present, 1);
  SetTextureDisplay(true);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  SetTexturePresent(false);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(env_.textureOn, 1);
}

TEST_F(TextureTest, PreviewLaysTheArtworkOnTheFrontTheRightWayUp) {
  UseQuadrantArtwork();
  ASSERT_EQ(DrawAt(0, kDrawSolid), kNoErr);
  // The lit white material (0.5) modulates the artwork.
  EXPECT_TRUE(RegionIs(-40, 10, -10, 40, {128, 0, 0}));
  EXPECT_TRUE(RegionIs(10, 10, 40, 40, {0, 128, 0}));
  EXPECT_TRUE(RegionIs(-40, -40, -10, -10, {0, 0, 128}));
  EXPECT_TRUE(RegionIs(10, -40, 40, -10, {128, 128, 0}));
}

TEST_F(TextureTest, PreviewShowsTheUntexturedBackMaterialBehind) {
  UseQuadrantArtwork();
  BackView();
  ASSERT_EQ(DrawAt(0, kDrawSolid), kNoErr);
  EXPECT_TRUE(RegionIs(-40, -40, 40, 40, kLitBack));
}

TEST_F(TextureTest, WhitePaperShowsTheMaterialWithTheTexturePresent) {
  UseQuadrantArtwork();
  SetTextureDisplay(false);
  ASSERT_EQ(DrawAt(0, kDrawWhitePaper), kNoErr);
  EXPECT_TRUE(RegionIs(-40, -40, 40, 40, kLitFront));
}

TEST_F(TextureTest, TransparentPreviewBlendsTheArtwork) {
  UseQuadrantArtwork();
  ASSERT_EQ(DrawAt(0, kDrawTransparent), kNoErr);
  // Fill (0.7, 0.7, 0.7, 0.6) modulated by red, over black.
  EXPECT_TRUE(RegionIs(-40, 10, -10, 40, {107, 0, 0}));
}

// Four tiles, each a colour with a transparent edge, clamped, drawn with the
// alpha test that the export enables: each quadrant shows its own tile.
TEST_F(TextureTest, ExportTilesPaintTheirOwnShareOfThePanel) {
  const uint32_t colours[4] = {0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffff00ff};
  for (int i = 0; i < 4; i++) {
    std::vector<uint32_t> texels(16 * 16);
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++)
        texels[y * 16 + x] = (x == 0 || y == 0 || x == 15 || y == 15) ? 0 : colours[i];
    model_->tiles[i].name = MakeTexture(16, 16, texels, true);
  }
  model_->texture.name = model_->tiles[0].name;
  SetTextureDisplay(true);
  SetTexturePresent(true);
  gExportTiles = {1, 2, 100.0 / 30.0, 0};
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GEQUAL, 0.1f);
  ASSERT_EQ(DrawAt(0, kDrawSolid), kNoErr);
  glDisable(GL_ALPHA_TEST);
  EXPECT_TRUE(RegionIs(-35, -35, -15, -15, {128, 0, 0}));   // tile 0: left column, bottom row
  EXPECT_TRUE(RegionIs(-35, 15, -15, 35, {0, 128, 0}));     // tile 1: left column, top row
  EXPECT_TRUE(RegionIs(15, -35, 35, -15, {0, 0, 128}));     // tile 2: right column, bottom row
  EXPECT_TRUE(RegionIs(15, 15, 35, 35, {128, 128, 0}));     // tile 3
}

}  // namespace
