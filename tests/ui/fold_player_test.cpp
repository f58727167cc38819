// The fold player through its buttons: playing the whole fold tick by tick,
// pause, stop, the step and frame buttons, the slider, the three directions
// and the three speeds.
#include "tests/ui/viewer_fixture.h"

namespace {

constexpr int32_t kTickMs = 50;

class FoldPlayerTest : public ViewerTest {
 protected:
  void RunTicks(int32_t ticks) { bench_->Loop().RunFor((uint64_t)ticks * kTickMs); }
  int32_t Frame() { return (int32_t)Value(kSlider); }
};

TEST_F(FoldPlayerTest, PlayFoldsTheWholeModelAndStopsAtTheLastFrame) {
  struct Case {
    const char* fixture;
    int32_t steps;
  } cases[] = {{"cross.svg", 1}, {"two-orders.svg", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    Open(c.fixture);
    Press(kStop);
    Press(kRebuild);
    Press(kPlay);
    EXPECT_EQ(Picture(kPlay), kPausePicture);
    EXPECT_TRUE(bench_->Dialogs().Dialog(Viewer())->visible);
    EXPECT_EQ(RunUntilIdle(), 30 * c.steps + 2);
    EXPECT_EQ(Frame(), 30 * c.steps + 2);
    EXPECT_EQ(Maximum(kSlider), 30 * c.steps + 2);
    EXPECT_EQ(Picture(kPlay), kPlayPicture);
  }
  EXPECT_TRUE(ErrorDialogs().empty());
}

TEST_F(FoldPlayerTest, PlayBuildsAModelWhenThereIsNone) {
  Open("cross.svg");
  Press(kPlay);
  EXPECT_EQ(Maximum(kSlider), 32);
  EXPECT_EQ(RunUntilIdle(), 32);
}

TEST_F(FoldPlayerTest, PlayContinuesFromTheCurrentFrameUnlessNearTheEnd) {
  Open("cross.svg");
  Press(kRebuild);
  SetValue(kSlider, 10);
  Press(kPlay);
  EXPECT_EQ(RunUntilIdle(), 22);
  SetValue(kSlider, 30);
  Press(kPlay);  // within two frames of the end: from the beginning
  EXPECT_EQ(RunUntilIdle(), 32);
}

TEST_F(FoldPlayerTest, PauseKeepsTheFrameAndStopRewinds) {
  Open("cross.svg");
  Press(kPlay);
  RunTicks(10);
  Press(kPlay);  // now the pause button
  int32_t paused = Frame();
  EXPECT_GT(paused, 0);
  EXPECT_LT(paused, 32);
  EXPECT_EQ(Picture(kPlay), kPlayPicture);
  EXPECT_LE(RunUntilIdle(), 1);  // the timer notices at its next tick
  EXPECT_EQ(Frame(), paused);

  Press(kPlay);
  RunTicks(5);
  Press(kStop);
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(Picture(kPlay), kPlayPicture);
  EXPECT_LE(RunUntilIdle(), 1);
  EXPECT_EQ(Frame(), 0);
}

TEST_F(FoldPlayerTest, StepAndFrameButtonsMoveWithinTheRange) {
  Open("cross.svg");
  Press(kRebuild);
  struct Step {
    int32_t button, frame;
  } steps[] = {{kPrevFrame, 0}, {kNextFrame, 1},  {kNextStep, 31}, {kNextStep, 32},
               {kNextFrame, 32}, {kPrevFrame, 31}, {kPrevStep, 1},  {kPrevStep, 0}};
  for (const Step& s : steps) {
    Press(s.button);
    EXPECT_EQ(Frame(), s.frame) << "after item " << s.button;
  }
}

TEST_F(FoldPlayerTest, TheSliderSetsTheFrameTheButtonsStartFrom) {
  Open("cross.svg");
  Press(kRebuild);
  SetValue(kSlider, 20);
  Press(kNextFrame);
  EXPECT_EQ(Frame(), 21);
}

TEST_F(FoldPlayerTest, DirectionCyclesFoldingUnfoldingBothWays) {
  struct Click {
    int32_t direction, play;
  } clicks[] = {{16715, kPlayBackwardsPicture}, {16721, kPlayPicture}, {16714, kPlayPicture}};
  EXPECT_EQ(Picture(kDirection), 16714);
  for (const Click& c : clicks) {
    Press(kDirection);
    EXPECT_EQ(Picture(kDirection), c.direction);
    EXPECT_EQ(Picture(kPlay), c.play);
  }
}

TEST_F(FoldPlayerTest, UnfoldingPlaysFromTheLastFrameDownToTheFirst) {
  Open("cross.svg");
  Press(kRebuild);
  Press(kDirection);
  Press(kPlay);
  EXPECT_EQ(RunUntilIdle(), 32);
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(Picture(kPlay), kPlayBackwardsPicture);
}

TEST_F(FoldPlayerTest, BothWaysNeverStopsByItself) {
  Open("cross.svg");
  Press(kRebuild);
  Press(kDirection);
  Press(kDirection);
  Press(kPlay);
  RunTicks(34);  // to the end and turned round
  int32_t turned = Frame();
  RunTicks(10);
  EXPECT_LT(Frame(), turned);
  RunTicks(200);
  EXPECT_EQ(Picture(kPlay), kPausePicture);
  Press(kPlay);
  EXPECT_LE(RunUntilIdle(), 1);
}

TEST_F(FoldPlayerTest, SpeedRescalesTheFrameAndTheRange) {
  Open("two-orders.svg");
  Press(kRebuild);
  SetValue(kSlider, 45);
  struct Click {
    int32_t picture, last, frame;
  } clicks[] = {{16713, 22, 15}, {16711, 102, 75}, {16712, 62, 45}};
  for (const Click& c : clicks) {
    Press(kSpeed);
    EXPECT_EQ(Picture(kSpeed), c.picture);
    EXPECT_EQ(Maximum(kSlider), c.last);
    EXPECT_EQ(Frame(), c.frame);
  }
}

TEST_F(FoldPlayerTest, ASlowerSpeedKeepsTheFrameWithinTheRange) {
  Open("two-orders.svg");
  Press(kRebuild);
  Press(kSpeed);  // fast: 22 frames
  SetValue(kSlider, 22);
  Press(kSpeed);  // slow: 5 x 22 would lie past the last frame, 102
  EXPECT_EQ(Frame(), 102);
  Press(kPrevStep);
  EXPECT_EQ(Frame(), 52);
}

TEST_F(FoldPlayerTest, AStepButtonInTheSegmentsViewReturnsToTheModelView) {
  Open("open-line.svg");
  Press(kRebuild);  // no panels: the flat segments on white
  ASSERT_EQ(ErrorDialogs().size(), 1u);
  ViewerPicture segments = Picture();
  EXPECT_GT(segments.At(2, 2)[0], 200);
  Press(kNextFrame);
  EXPECT_LT(Picture().At(2, 2)[0], 30);  // the model view's black background
}

TEST_F(FoldPlayerTest, ShutDownWhilePlayingBothWaysStopsTheTimer) {
  Open("cross.svg");
  Press(kDirection);
  Press(kDirection);
  Press(kPlay);
  RunTicks(5);
  EXPECT_EQ(bench_->Stop(), kNoErr);
  EXPECT_EQ(bench_->LeakReport(), "");
  EXPECT_EQ(bench_->Loop().RunUntilIdle().fired, 0);
  // In this host version the viewer stays with the host: showing and
  // resizing it must not reach the plug-in any more.
  ADMDialogRef viewer = Viewer();
  ASSERT_NE(viewer, nullptr);
  bench_->Dialogs().ShowDialog(viewer, true);
  bench_->Dialogs().Resize(viewer, 300, 300);
  bench_->Loop().RunUntilIdle();
  stopped_ = true;
}

}  // namespace
