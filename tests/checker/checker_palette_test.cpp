// The "Data Checker" palette in the started module: the precision slider and
// Reset, the speed buttons, the disabled play modes of vertices and
// segments, and the show and play buttons that put the checker views on the
// viewer.
#include <cmath>

#include "host/platform/platform.h"
#include "shell/parameter_blocks.h"
#include "tests/checker/plugin_fixture.h"
#include "ui/checker_palette.h"
#include "ui/checker_settings.h"

namespace {

constexpr const char* kChecker = "Data Checker";
constexpr const char* kViewer = "Vorlap 3D Viewer";

// A 120 x 60 point card with a crease at a third of its width and a cut
// hanging 20 points from its top edge into the right panel, where the centre
// (the base point) lies.
std::string CardWithDanglingCut() {
  return SvgDocument(SvgLayer("Cut", PathD("M 20,70 H 140 V 130 H 20 Z") + PathD("M 110,70 V 90")) +
                     SvgLayer("Crease", PathD("M 60,70 V 130")));
}

class CheckerPaletteTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    Show(kChecker);
    document_ = Block<DocumentData>("documentdata");
    settings_ = Block<CheckerSettings>("debugctrlpara");
    ASSERT_NE(document_, nullptr);
    ASSERT_NE(settings_, nullptr);
  }

  // Pixels of the viewer's visible image within 3 of the colour per channel.
  int ViewerPixels(int r, int g, int b) {
    const ADMDialog* viewer = Dialogs().Dialog(Palette(kViewer));
    PlatImage image{};
    if (!viewer || !PlatGetVisibleImage(viewer->window, &image)) return -1;
    int n = 0;
    for (int y = 0; y < image.height; y++)
      for (int x = 0; x < image.width; x++) {
        const uint8_t* p = image.pixels + y * image.stride + 4 * x;
        n += std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3;
      }
    return n;
  }

  DocumentData* document_ = nullptr;
  CheckerSettings* settings_ = nullptr;
};

TEST_F(CheckerPaletteTest, WithoutPreferencesThePaletteSitsInTheScreensBottomRightCorner) {
  EXPECT_TRUE(InBottomRightCorner(kChecker, 212, 240));
  EXPECT_EQ(Dialogs().Dialog(Palette(kChecker))->title, "Verify Data");
}

TEST_F(CheckerPaletteTest, TheSliderSetsPrecisionAndTolerance) {
  struct Case {
    int slider;
    double precision;
  } cases[] = {{30, 0.01}, {0, 10}, {40, 0.001}, {26, std::pow(10.0, -1.6)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slider);
    ASSERT_TRUE(Dialogs().SetValue(Item(kChecker, kCheckPrecision), c.slider));
    EXPECT_DOUBLE_EQ(document_->precision, c.precision);
    EXPECT_DOUBLE_EQ(document_->tolerance, c.precision);
  }
}

TEST_F(CheckerPaletteTest, ResetPutsTheSliderAt26AndBothValuesAt002) {
  EXPECT_EQ(Dialogs().ItemValue(Item(kChecker, kCheckPrecision)), 26) << "from the start-up precision";
  ASSERT_TRUE(Dialogs().SetValue(Item(kChecker, kCheckPrecision), 3));
  ASSERT_TRUE(Dialogs().Press(Item(kChecker, kCheckReset)));
  EXPECT_EQ(Dialogs().ItemValue(Item(kChecker, kCheckPrecision)), 26);
  EXPECT_EQ(document_->precision, 0.02);
  EXPECT_EQ(document_->tolerance, 0.02);
}

TEST_F(CheckerPaletteTest, TheSpeedButtonCyclesThroughTheThreeSpeeds) {
  ASSERT_EQ(settings_->planesSpeed, 3);
  struct Step {
    int32_t speed, picture;
  } steps[] = {{1, 16713}, {5, 16711}, {3, 16712}};
  for (const Step& s : steps) {
    ASSERT_TRUE(Dialogs().Press(Item(kChecker, kCheckPlanesSpeed)));
    EXPECT_EQ(settings_->planesSpeed, s.speed);
    EXPECT_EQ(Dialogs().Inspect(Item(kChecker, kCheckPlanesSpeed))->picture, s.picture);
  }
}

TEST_F(CheckerPaletteTest, VerticesAndSegmentsArePlayedAtOnceOnly) {
  for (int32_t id : {kCheckVerticesPlayMode, kCheckSegmentsPlayMode, kCheckVerticesSpeed, kCheckSegmentsSpeed})
    EXPECT_FALSE(Dialogs().ChooseEntry(Item(kChecker, id), 1) || Dialogs().Press(Item(kChecker, id))) << id;
  EXPECT_EQ(settings_->verticesPlay, 1);
  EXPECT_EQ(settings_->segmentsPlay, 1);
  ASSERT_TRUE(Dialogs().ChooseEntry(Item(kChecker, kCheckPlanesPlayMode), "Progressively"));
  EXPECT_EQ(settings_->planesPlay, 2);
  ASSERT_TRUE(Dialogs().ChooseEntry(Item(kChecker, kCheckSegmentsShowMode), "Valid"));
  EXPECT_EQ(settings_->segmentsShow, 0);
}

TEST_F(CheckerPaletteTest, ShowingSegmentsBuildsAndShowsThemOnTheViewer) {
  OpenText(CardWithDanglingCut());
  const int kGrey = 179;
  ASSERT_TRUE(Dialogs().Press(Item(kChecker, kCheckSegmentsShow)));
  EXPECT_EQ(ErrorMessages(), std::vector<std::string>{});
  EXPECT_TRUE(Dialogs().Dialog(Palette(kViewer))->visible);
  EXPECT_EQ(Block<DisplayControls>("dispctrlpara")->viewerMode, 3);
  EXPECT_GT(ViewerPixels(0, 230, 0), 20) << "the crease";
  EXPECT_GT(ViewerPixels(kGrey, kGrey, kGrey), 5) << "the pruned cut, shown with All";

  ASSERT_TRUE(Dialogs().ChooseEntry(Item(kChecker, kCheckSegmentsShowMode), "Valid"));
  ASSERT_TRUE(Dialogs().Press(Item(kChecker, kCheckSegmentsShow)));
  EXPECT_EQ(ViewerPixels(kGrey, kGrey, kGrey), 0);
  EXPECT_GT(ViewerPixels(0, 230, 0), 20);
}

TEST_F(CheckerPaletteTest, PlayingPlanesProgressivelyHoldsEachOnTheClock) {
  OpenText(CardWithDanglingCut());
  ASSERT_TRUE(Dialogs().Press(Item(kChecker, kCheckPlanesShow)));  // builds the model
  ASSERT_TRUE(Dialogs().ChooseEntry(Item(kChecker, kCheckPlanesPlayMode), "Progressively"));
  uint64_t start = PlatPeekClock();
  ASSERT_TRUE(Dialogs().Press(Item(kChecker, kCheckPlanesPlay)));
  // Two panels and the outside contour at speed 3: 200 ms and 450 ms each.
  EXPECT_GE(PlatPeekClock() - start, 3u * (200 + 450));
  EXPECT_EQ(Block<DisplayControls>("dispctrlpara")->viewerMode, 4);
  EXPECT_GT(ViewerPixels(230, 179, 77), 20) << "the outside contour";
}

}  // namespace
