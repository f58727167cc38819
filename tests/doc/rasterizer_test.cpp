// Rasterizing art sets and exporting images: known pixels of a red square on
// white, antialiasing, stacking order, cancelling, and the export files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "file_io.h"
#include "rasterizer.h"

namespace vlhost {
namespace {

Art* Square(Document& d, Art* into, double l, double b, double size, Color fill) {
  Art* a = nullptr;
  d.NewArt(ArtType::Path, PaintOrder::InsideOnTop, into, &a);
  std::vector<Segment> s;
  for (Point p : {Point{l, b}, Point{l + size, b}, Point{l + size, b + size}, Point{l, b + size}})
    s.push_back({p, p, p, true});
  d.InsertSegments(a, 0, s);
  d.SetClosed(a, true);
  PathStyle st;
  st.fill = {true, fill, 1};
  d.SetStyle(a, st);
  return a;
}

std::array<int, 3> Pixel(const Document& d, const Art* r, int col, int row) {
  uint8_t px[3];
  EXPECT_EQ(d.ReadRasterPixels(r, {col, row, col + 1, row + 1}, {px, 3, 3, 0, 3}), kNoErr);
  return {px[0], px[1], px[2]};
}

const std::array<int, 3> kWhite{255, 255, 255}, kRed{255, 0, 0}, kBlue{0, 0, 255};

TEST(Rasterize, RedSquareOverWhiteAtKnownResolution) {
  Document d;
  Layer* l = d.LayerAt(0);
  // A 36 pt square at (36,36) inside bounds 0..144: at 144 dpi, 2 pixels a point.
  Art* sq = Square(d, l->Group(), 36, 36, 36, {1, 0, 0});
  Art* r = nullptr;
  Art* set[] = {sq};
  ASSERT_EQ(Rasterize(d, set, Rect::FromEdges(0, 0, 144, 144), {144, false}, PaintOrder::AboveAll, nullptr,
                      nullptr, &r),
            kNoErr);
  ASSERT_EQ(r->Type(), ArtType::Raster);
  EXPECT_EQ(r->Raster().Width(), 288);
  EXPECT_EQ(r->Raster().Height(), 288);
  EXPECT_EQ(r->Raster().channels, 3);
  // The square spans x 72..144 px and, y up, rows 288−144 .. 288−72.
  EXPECT_EQ(Pixel(d, r, 72, 144), kRed);
  EXPECT_EQ(Pixel(d, r, 143, 215), kRed);
  EXPECT_EQ(Pixel(d, r, 71, 180), kWhite);
  EXPECT_EQ(Pixel(d, r, 144, 180), kWhite);
  EXPECT_EQ(Pixel(d, r, 100, 143), kWhite);
  EXPECT_EQ(Pixel(d, r, 100, 216), kWhite);
  EXPECT_EQ(Pixel(d, r, 0, 0), kWhite);
  // Exact pixel counts without antialiasing.
  int red = 0;
  for (size_t i = 0; i < r->Pixels().size(); i += 3) red += r->Pixels()[i + 1] == 0;
  EXPECT_EQ(red, 72 * 72);
  // The raster lies exactly on the bounds.
  Rect b = d.Bounds(r, false);
  EXPECT_DOUBLE_EQ(b.left, 0);
  EXPECT_DOUBLE_EQ(b.right, 144);
  EXPECT_DOUBLE_EQ(b.top, 144);
  EXPECT_DOUBLE_EQ(b.bottom, 0);
}

TEST(Rasterize, AntialiasingBlendsEdgesOnly) {
  Document d;
  Art* sq = Square(d, d.LayerAt(0)->Group(), 10.5, 10.5, 10, {1, 0, 0});
  Art* set[] = {sq};
  Art *aa = nullptr, *sharp = nullptr;
  Rect bounds = Rect::FromEdges(0, 0, 32, 32);
  ASSERT_EQ(Rasterize(d, set, bounds, {72, true}, PaintOrder::AboveAll, nullptr, nullptr, &aa), kNoErr);
  ASSERT_EQ(Rasterize(d, set, bounds, {72, false}, PaintOrder::AboveAll, nullptr, nullptr, &sharp), kNoErr);
  // Row of y = 15.5 pt: column 10 is half covered.
  auto edge = Pixel(d, aa, 10, 16);
  EXPECT_GT(edge[1], 60);
  EXPECT_LT(edge[1], 200);
  auto hard = Pixel(d, sharp, 10, 16);
  EXPECT_TRUE(hard == kRed || hard == kWhite);
  EXPECT_EQ(Pixel(d, aa, 15, 16), kRed);
}

TEST(Rasterize, StackingOrderGroupsAndHiddenArt) {
  Document d;
  Layer* l = d.LayerAt(0);
  Art* g = nullptr;
  d.NewArt(ArtType::Group, PaintOrder::InsideOnTop, l->Group(), &g);
  Art* red = Square(d, g, 0, 0, 10, {1, 0, 0});
  Art* blue = Square(d, g, 5, 5, 10, {0, 0, 1});  // above red
  Art* hidden = Square(d, l->Group(), 0, 0, 20, {0, 1, 0});
  d.SetUserAttrs(hidden, kArtHidden, kArtHidden);
  // The set lists members before their group and in reverse: drawing follows the
  // document, each object once.
  Art* set[] = {blue, red, g, hidden};
  Art* r = nullptr;
  ASSERT_EQ(Rasterize(d, set, Rect::FromEdges(0, 0, 20, 20), {72, false}, PaintOrder::AboveAll, nullptr,
                      nullptr, &r),
            kNoErr);
  EXPECT_EQ(Pixel(d, r, 7, 12), kBlue);   // overlap: blue on top
  EXPECT_EQ(Pixel(d, r, 2, 17), kRed);
  EXPECT_EQ(Pixel(d, r, 17, 2), kWhite);  // only the hidden square is there
}

TEST(Rasterize, ProgressCanCancelAndNothingIsCreated) {
  Document d;
  Art* set[] = {Square(d, d.LayerAt(0)->Group(), 0, 0, 10, {1, 0, 0}),
                Square(d, d.LayerAt(0)->Group(), 2, 2, 10, {1, 0, 0})};
  std::vector<std::pair<int, int>> calls;
  auto count = d.LayerArtSet(d.LayerAt(0)).size();
  Art* r = nullptr;
  EXPECT_EQ(Rasterize(d, set, Rect::FromEdges(0, 0, 10, 10), {72, true}, PaintOrder::AboveAll, nullptr,
                      [&](int c, int t) {
                        calls.push_back({c, t});
                        return c < 1;
                      },
                      &r),
            kUserCancelErr);
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}}));
  EXPECT_EQ(d.LayerArtSet(d.LayerAt(0)).size(), count);
  EXPECT_EQ(Rasterize(d, set, Rect{}, {72, true}, PaintOrder::AboveAll, nullptr, nullptr, &r), kBadParameterErr);
}

TEST(Rasterize, PlacedByPaintOrderInATemporaryLayer) {
  Document d;
  Art* sq = Square(d, d.LayerAt(0)->Group(), 0, 0, 10, {1, 0, 0});
  Layer* temp = nullptr;
  d.InsertLayer(nullptr, PaintOrder::BelowAll, &temp);
  Art* set[] = {sq};
  Art* r = nullptr;
  ASSERT_EQ(Rasterize(d, set, Rect::FromEdges(0, 0, 10, 10), {72, true}, PaintOrder::InsideOnBottom,
                      temp->Group(), nullptr, &r),
            kNoErr);
  EXPECT_EQ(d.LayerOfArt(r), temp);
  EXPECT_EQ(temp->Group()->FirstChild(), r);
}

TEST(Rasterize, RasterArtIsDrawnWithItsMatrix) {
  Document d;
  Art* src = nullptr;
  d.NewArt(ArtType::Raster, PaintOrder::AboveAll, nullptr, &src);
  d.SetRasterImage(src, {0, 0, 2, 1, 3}, {255, 0, 0, 0, 0, 255});
  d.SetRasterMatrix(src, {5, 0, 0, 5, 0, 5});  // 10×5 pt at the bottom left
  Art* set[] = {src};
  Art* r = nullptr;
  ASSERT_EQ(Rasterize(d, set, Rect::FromEdges(0, 0, 10, 10), {72, false}, PaintOrder::AboveAll, nullptr,
                      nullptr, &r),
            kNoErr);
  EXPECT_EQ(Pixel(d, r, 2, 7), kRed);
  EXPECT_EQ(Pixel(d, r, 7, 7), kBlue);
  EXPECT_EQ(Pixel(d, r, 2, 2), kWhite);
}

class Export : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("vlexport-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  Image ReadBack(const std::string& path) {
    std::string data, err;
    EXPECT_TRUE(ReadWholeFile(path, 1 << 26, &data, &err)) << err;
    Image img;
    EXPECT_TRUE(DecodeImage(std::span((const uint8_t*)data.data(), data.size()), &img, &err)) << err;
    return img;
  }
  std::filesystem::path dir_;
};

TEST_F(Export, PngAndJpegOfTheVisibleArtBoundsAt72Dpi) {
  Document d;
  Square(d, d.LayerAt(0)->Group(), 100, 100, 40, {1, 0, 0});
  Layer* hidden = nullptr;
  d.InsertLayer(nullptr, PaintOrder::AboveAll, &hidden);
  Square(d, hidden->Group(), 0, 0, 300, {0, 0, 1});
  d.SetLayerVisible(hidden, false);
  std::string err;
  std::string png = (dir_ / "out.png").string(), jpg = (dir_ / "out.JPG").string();
  ASSERT_TRUE(ExportImage(d, png, &err)) << err;
  ASSERT_TRUE(ExportImage(d, jpg, &err)) << err;
  Image a = ReadBack(png), b = ReadBack(jpg);
  EXPECT_EQ(a.width, 40);
  EXPECT_EQ(a.height, 40);
  EXPECT_EQ(a.pixels[0], 255);
  EXPECT_EQ(a.pixels[1], 0);
  EXPECT_EQ(b.width, 40);
  EXPECT_GT(b.pixels[0], 230);
  EXPECT_LT(b.pixels[1], 30);
}

TEST_F(Export, FailuresLeaveNoFile) {
  Document empty;
  std::string err;
  EXPECT_FALSE(ExportImage(empty, (dir_ / "e.png").string(), &err));
  EXPECT_NE(err.find("no visible art"), std::string::npos);
  Document d;
  Square(d, d.LayerAt(0)->Group(), 0, 0, 10, {1, 0, 0});
  EXPECT_FALSE(ExportImage(d, (dir_ / "x.bmp").string(), &err));
  EXPECT_NE(err.find("unknown image type"), std::string::npos);
  EXPECT_FALSE(ExportImage(d, (dir_ / "none" / "x.png").string(), &err));
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(Export, DocumentPngShowsThePage) {
  Document d(100, 50);
  Square(d, d.LayerAt(0)->Group(), 0, 0, 10, {1, 0, 0});
  std::string err, path = (dir_ / "page.png").string();
  ASSERT_TRUE(RenderDocumentPng(d, path, 144, &err)) << err;
  Image img = ReadBack(path);
  EXPECT_EQ(img.width, 200);
  EXPECT_EQ(img.height, 100);
  size_t bottomLeft = (size_t(95) * 200 + 5) * 3;
  EXPECT_EQ(img.pixels[bottomLeft + 1], 0);   // red at the page's bottom left
  EXPECT_EQ(img.pixels[3 * 100 + 1], 255);     // white at the top
}

}  // namespace
}  // namespace vlhost
