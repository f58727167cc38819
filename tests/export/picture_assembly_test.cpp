// The block plan of the export picture and the picture painted into a
// document.
#include "export/picture_assembly.h"
#include "export_fixture.h"
#include "host/suites/suite_failures.h"
#include "shell/suites.h"

namespace {

struct PlanCase {
  double aspectX, aspectY;
  int32_t pixelWidth, pixelHeight;
  int32_t columns, rows;
  std::vector<int32_t> widths, heights;  // of the columns, of the rows
};

class PlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTest, BlocksCoverThePictureInColumnsAndRows) {
  const PlanCase& c = GetParam();
  ExportPlan plan;
  PlanExportBlocks(c.aspectX, c.aspectY, &plan);
  EXPECT_EQ(plan.pixelWidth, c.pixelWidth);
  EXPECT_EQ(plan.pixelHeight, c.pixelHeight);
  EXPECT_EQ(plan.width, c.pixelWidth);
  EXPECT_EQ(plan.height, c.pixelHeight);
  ASSERT_EQ(plan.columns, c.columns);
  ASSERT_EQ(plan.rows, c.rows);
  ASSERT_EQ(plan.count, c.columns * c.rows);
  for (int32_t i = 0; i < plan.count; i++) {
    int32_t col = i / plan.rows, row = i % plan.rows;
    const PictureRegion& b = plan.blocks[i];
    EXPECT_EQ(plan.blockPixelWidth[i], c.widths[col]) << "block " << i;
    EXPECT_EQ(plan.blockPixelHeight[i], c.heights[row]) << "block " << i;
    EXPECT_EQ(b.left, 1024.0 * col) << "block " << i;
    EXPECT_EQ(b.bottom, 1024.0 * row) << "block " << i;
    EXPECT_EQ(b.right - b.left, c.widths[col]) << "block " << i;
    EXPECT_EQ(b.top - b.bottom, c.heights[row]) << "block " << i;
  }
  if (plan.count) {
    EXPECT_EQ(plan.blocks[plan.count - 1].right, plan.width);
    EXPECT_EQ(plan.blocks[plan.count - 1].top, plan.height);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlanTest,
    ::testing::Values(PlanCase{1, 1, 1024, 1024, 1, 1, {1024}, {1024}},
                      PlanCase{1.5, 1, 1254, 836, 2, 1, {1024, 230}, {836}},
                      PlanCase{1, 1.2, 934, 1121, 1, 1, {934}, {1121}},
                      PlanCase{4, 1, 2048, 512, 2, 1, {1024, 1024}, {512}},
                      PlanCase{1, 9, 341, 3072, 1, 3, {341}, {1024, 1024, 1024}},
                      PlanCase{120, 1, 11217, 93, 11, 0, {}, {}}));

class PaintTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    doc_ = NewPanelDocument(0.5);
  }
  vlhost::Document* doc_ = nullptr;
};

// The group of the picture: the top-most art of the current layer.
vlhost::Art* PictureGroup(vlhost::Document* doc) {
  vlhost::Art* top = doc->CurrentLayer()->Group()->LastChild();
  return top && top->Type() == vlhost::ArtType::Group ? top : nullptr;
}

TEST_F(PaintTest, WideViewerPaintsTwoOverlappingBlocksAroundTheViewCentre) {
  SetViewArea(&env_, 150, 100);  // aspect (1.5, 1): 1254 × 836 pixels
  PaintExportPicture();
  vlhost::Art* group = PictureGroup(doc_);
  ASSERT_NE(group, nullptr);
  std::vector<vlhost::Art*> blocks;
  for (vlhost::Art* a = group->FirstChild(); a; a = a->Above()) blocks.push_back(a);
  ASSERT_EQ(blocks.size(), 2u);
  HostRealRect b0, b1;
  ASSERT_EQ(sArt->GetArtBounds(reinterpret_cast<HostArtRef>(blocks[0]), &b0), kNoErr);
  ASSERT_EQ(sArt->GetArtBounds(reinterpret_cast<HostArtRef>(blocks[1]), &b1), kNoErr);
  // The picture spans 300 ± 627 by 400 ± 418; the first block is widened by
  // 5 points on its right, the second on its left.
  const float left = 300 - 627, bottom = 400 - 418;
  EXPECT_NEAR(b0.left, left, 0.01);
  EXPECT_NEAR(b0.right, left + 1024 + 5, 0.01);
  EXPECT_NEAR(b0.bottom, bottom, 0.01);
  EXPECT_NEAR(b0.top, bottom + 836, 0.01);
  EXPECT_NEAR(b1.left, left + 1024 - 5, 0.01);
  EXPECT_NEAR(b1.right, left + 1254, 0.01);
  EXPECT_EQ(doc_->View().zoom, 1.0);
  EXPECT_EQ(PlatGetCurrentContext(), context_);
}

TEST_F(PaintTest, AnOddPixelHeightPutsTheBlockExactlyOnThePicture) {
  SetViewArea(&env_, 100, 120);  // aspect (1, 1.2): one block of 934 × 1121 pixels
  PaintExportPicture();
  vlhost::Art* group = PictureGroup(doc_);
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->FirstChild(), nullptr);
  EXPECT_EQ(group->FirstChild(), group->LastChild());
  HostRealRect b;
  ASSERT_EQ(sArt->GetArtBounds(reinterpret_cast<HostArtRef>(group->FirstChild()), &b), kNoErr);
  // Half a pixel off would open a seam against a neighbour.
  EXPECT_NEAR(b.left, 300 - 467, 0.01);
  EXPECT_NEAR(b.right, 300 + 467, 0.01);
  EXPECT_NEAR(b.bottom, 400 - 560.5, 0.01);
  EXPECT_NEAR(b.top, 400 + 560.5, 0.01);
}

TEST_F(PaintTest, NoBlocksLeaveAnEmptyGroup) {
  SetViewArea(&env_, 12000, 100);  // a picture 93 pixels high
  PaintExportPicture();
  vlhost::Art* group = PictureGroup(doc_);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->FirstChild(), nullptr);
}

// A picture with a hole must not pass for a whole one: whichever host call
// of the painting fails, its code comes back, and no block stays behind.
TEST_F(PaintTest, EveryFailingHostCallEndsThePaintingWithItsCode) {
  SetViewArea(&env_, 150, 100);  // two blocks
  size_t calls;
  {
    vlhost::SuiteFailures counting;
    ASSERT_EQ(PaintExportPicture(), kNoErr);
    calls = counting.CallCount();
  }
  ASSERT_GT(calls, 8u);
  const size_t blocks = LiveBlocks();
  for (size_t n = 1; n <= calls; n++) {
    vlhost::SuiteFailures failures;
    failures.FailCallAfter(int(n), kOutOfMemoryErr);
    EXPECT_EQ(PaintExportPicture(), kOutOfMemoryErr) << "call " << n;
    EXPECT_EQ(LiveBlocks(), blocks) << "call " << n;
  }
}

}  // namespace
