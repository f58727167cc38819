// The display control palette's own groups: the Export button following the
// viewer, the Select Export Format dialog, effects, lights, background, and
// the palette's docking preferences.
#include "tests/ui/viewer_fixture.h"

namespace {

class DisplayPaletteTest : public ViewerTest {};

TEST_F(DisplayPaletteTest, ExportIsEnabledOnlyWhileTheViewerIsShown) {
  EXPECT_FALSE(Enabled(kExportButton));
  ASSERT_TRUE(bench_->Dialogs().ShowDialog(Viewer(), true).Ok());
  EXPECT_TRUE(Enabled(kExportButton));
  ASSERT_TRUE(bench_->Dialogs().ShowDialog(Viewer(), false).Ok());
  EXPECT_FALSE(Enabled(kExportButton));
}

TEST_F(DisplayPaletteTest, ExportAsksForTheFormatAndStopsTheAnimation) {
  Open("cross.svg");
  Press(kPlay);
  bench_->Loop().RunFor(200);
  Press(kExportButton);
  ASSERT_EQ(bench_.Shown().size(), 1u);
  const vltest::ShownDialog& shown = bench_.Shown()[0];
  EXPECT_EQ(shown.name, "Select Export Format");
  EXPECT_EQ(shown.title, "Export Format");
  // The texture popup's own text is empty: its entries say it.
  EXPECT_EQ(shown.texts, (std::vector<std::string>{"OK", "Cancel", "Export as image file",
                                                   "Save as Illustrator document", "3D model", "Texture:", ""}));
  RunUntilIdle();  // the export runs to its end (its file dialog is cancelled)
  EXPECT_EQ(Picture(kPlay), kPlayPicture);
}

TEST_F(DisplayPaletteTest, EffectsWithoutTextureDisableTheResolution) {
  const char* effects[] = {"Preview", "Transparent preview", "White paper", "Transparent",
                           "Hidden line removal", "Wire frame"};
  bool textured[] = {true, true, false, false, false, false};
  for (int i = 0; i < 6; i++) {
    Choose(kEffects, effects[i]);
    EXPECT_EQ(Enabled(kResolution), textured[i]) << effects[i];
  }
}

TEST_F(DisplayPaletteTest, WireFrameDrawsOnlyTheLines) {
  Open("cross.svg");
  BuildAndShowFrame(0);
  int32_t solid = Picture().Coverage();
  Choose(kEffects, "Wire frame");
  int32_t lines = Picture().Coverage();
  EXPECT_GT(lines, 0);
  EXPECT_LT(lines, solid / 5);
}

TEST_F(DisplayPaletteTest, LightSwitchesDarkenAtOnceAndSurviveANewContext) {
  Open("cross.svg");
  BuildAndShowFrame(0);
  ViewerPicture lit = Picture();
  for (int32_t light : {0, 1, 4}) ASSERT_TRUE(bench_->Dialogs().Toggle(DisplayItem(kFirstLight + light)).Ok());
  ViewerPicture dark = Picture();
  EXPECT_LT(dark.At(200, 200)[0] + 20, lit.At(200, 200)[0]);
  ASSERT_TRUE(bench_->Dialogs().Resize(Viewer(), 306, 319).Ok());
  RunUntilIdle();
  ASSERT_TRUE(bench_->Dialogs().Resize(Viewer(), 406, 419).Ok());
  RunUntilIdle();
  EXPECT_EQ(Picture().rgb, dark.rgb);
}

TEST_F(DisplayPaletteTest, BackgroundColourFillsTheViewer) {
  Open("cross.svg");
  BuildAndShowFrame(0);
  Choose(kBackground, "White");
  ViewerPicture picture = Picture();
  const uint8_t* corner = picture.At(1, 1);
  EXPECT_GT(corner[0], 200);
  EXPECT_GT(corner[1], 200);
  EXPECT_GT(corner[2], 200);
}

TEST_F(DisplayPaletteTest, DockingStateIsWrittenAtShutDownAndReadAtStartUp) {
  ASSERT_TRUE(bench_->Dialogs().Move(display_, 30, 40).Ok());
  ASSERT_TRUE(bench_->Dialogs().ShowDialog(display_, false).Ok());
  ASSERT_EQ(bench_->Stop(), kNoErr);
  stopped_ = true;
  const char* keys[] = {"DispCtrlDlgDockGroup", "DispCtrlDlgDockCode", "DispCtrlDlgLocation"};
  vltest::RecordingWorkbench next(10);
  for (const char* key : keys) {
    auto value = bench_->Preferences().Get("KESTAN-Vorlap3D", key);
    ASSERT_TRUE(value) << key;
    ASSERT_EQ(next->Preferences().Put("KESTAN-Vorlap3D", key, *value), kNoErr);
  }
  EXPECT_EQ(*bench_->Preferences().Get("KESTAN-Vorlap3D", "DispCtrlDlgDockGroup"), "KESTAN-VORLAP3D DLGS");

  ASSERT_EQ(next->Start(), kNoErr);
  const ADMDialog* d = next->Dialogs().Dialog(next->Dialogs().FindDialog("VL3D Display Control"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->bounds.left, 30);
  EXPECT_EQ(d->bounds.top, 40);
  EXPECT_EQ(d->bounds.right - d->bounds.left, 212);
  EXPECT_EQ(d->bounds.bottom - d->bounds.top, 240);
  EXPECT_FALSE(d->visible);  // closed when the host last saved its state
  EXPECT_EQ(next->Stop(), kNoErr);
  EXPECT_EQ(next->LeakReport(), "");
}

}  // namespace

// The builds for the older hosts destroy the viewer at shut-down, the one for
// 10.0 leaves it with the host; either way everything is given back.
TEST(PaletteLifetimeTest, EveryHostVersionStartsAndStopsCleanly) {
  for (int version : {8, 9, 10}) {
    SCOPED_TRACE(version);
    vltest::RecordingWorkbench bench(version);
    ASSERT_EQ(bench->Start(), kNoErr);
    EXPECT_NE(bench->Dialogs().FindDialog("Vorlap 3D Viewer"), nullptr);
    EXPECT_EQ(bench->Stop(), kNoErr);
    EXPECT_EQ(bench->LeakReport(), "");
    EXPECT_EQ(bench->Dialogs().FindDialog("Vorlap 3D Viewer") != nullptr, version == 10);
  }
}
