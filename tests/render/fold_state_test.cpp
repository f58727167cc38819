// Frame to fold state: which orders are folded, turning or flat at a frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "model/model_records.h"
#include "render/scene_walk.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"
#include "shell/suites.h"
#include "ui/view_environment.h"

namespace {

// Gives each test its own two-order model and display controls, reached by the render code through
// the global pointers.
class FoldStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitModel(model_.get()), kNoErr);
    ASSERT_EQ(InitDisplayControls(&controls_), kNoErr);
    model_->orderCount = 2;
    // Orders count from slot 1. The slot after the last one holds kNeverFoldOrder, which is the
    // order expected at step 3, once both folds are done.
    model_->orderList[1] = 1;
    model_->orderList[2] = 2;
    model_->orderList[3] = kNeverFoldOrder;
    gModelState = model_.get();
    gDisplayControls = &controls_;
  }
  void TearDown() override {
    // The model and controls die with the fixture, so the globals must not outlast them.
    gModelState = nullptr;
    gDisplayControls = nullptr;
  }
  // The turn of a 90-degree crease of `order` at `frame`; -1 when not turned.
  double Turn(int32_t frame, int32_t order) {
    FoldState state = FoldStateAt(frame);
    double turn;
    // The turn is read only when CreaseTurn returns true. A turned crease here gives 0 to 90, so
    // -1 cannot be mistaken for one, not even for a crease at the start of its turn.
    return CreaseTurn(order, 90.0, &state, &turn) ? turn : -1.0;
  }
  std::unique_ptr<ModelState> model_ = std::make_unique<ModelState>();
  DisplayControls controls_{};
};

TEST_F(FoldStateTest, StepsSubFramesAndOrdersByFrame) {
  struct Case {
    int32_t framesPerStep, frame, step;
    double subFrame;
    int32_t order;
  } cases[] = {
      {30, 0, 0, 0, kOrderListFirst}, {30, 1, 1, 0, 1},  {30, 30, 1, 29, 1},
      {30, 31, 2, 0, 2},              {30, 60, 2, 29, 2}, {30, 61, 3, 0, kNeverFoldOrder},
      {30, 62, 3, 1, kNeverFoldOrder}, {10, 11, 2, 0, 2}, {50, 50, 1, 49, 1},
      {30, 500, 3, 0, kNeverFoldOrder},  // beyond the last frame: folded
      {30, -4, 0, 0, kOrderListFirst},
  };
  // Above frame 0 the step is (frame - 1) / N + 1 and the sub-frame is the remainder. With N = 30,
  // frame 31 gives 30 / 30 + 1 = 2 and 0, and frame 60 gives 2 and 29.
  for (const Case& c : cases) {
    controls_.framesPerStep = c.framesPerStep;
    FoldState s = FoldStateAt(c.frame);
    EXPECT_EQ(s.step, c.step) << "N " << c.framesPerStep << " frame " << c.frame;
    EXPECT_EQ(s.subFrame, c.subFrame) << "N " << c.framesPerStep << " frame " << c.frame;
    EXPECT_EQ(s.order, c.order) << "N " << c.framesPerStep << " frame " << c.frame;
  }
}

TEST_F(FoldStateTest, CreasesTurnByTheirOrder) {
  struct Case {
    int32_t frame, order;
    double turn;
  } cases[] = {
      {0, 1, -1},      {0, -127, -1},  // frame 0: the flat layout
      {1, 1, 0},       {30, 1, 87},    {31, 1, 90},   {31, 2, 0},  {15, 2, -1},
      {46, 2, 45},     {61, 2, 90},    {62, 1, 90},   {62, 1000, 90},
      {62, kNeverFoldOrder, -1},  // a crease outside the tree never folds
  };
  // Orders before the current one have turned fully, later ones not at all, and the current one by
  // subFrame / N: frame 46 is sub-frame 15 of step 2, so 90 × 15 / 30 = 45. The turns rely on the
  // 30 frames per step that InitDisplayControls leaves.
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(Turn(c.frame, c.order), c.turn) << "frame " << c.frame << " order " << c.order;
}

TEST_F(FoldStateTest, AZeroFramesPerStepCountsAsOne) {
  controls_.framesPerStep = 0;
  // With one frame per step, frame 2 is (2 - 1) / 1 + 1 = step 2.
  FoldState s = FoldStateAt(2);
  EXPECT_EQ(s.step, 2);
  EXPECT_EQ(s.order, 2);
}

TEST_F(FoldStateTest, AnimationStepsAndRewindsByPlayDirection) {
  controls_.firstFrame = 0;
  controls_.lastFrame = 62;
  controls_.playDirection = 1;
  // Lies strictly between both ends, so a rewind that did nothing would show.
  controls_.currentFrame = 40;
  RewindFoldAnimation();
  EXPECT_EQ(controls_.currentFrame, 0);
  controls_.playDirection = 2;
  RewindFoldAnimation();
  EXPECT_EQ(controls_.currentFrame, 62);
}

TEST_F(FoldStateTest, SyncCopiesTheModelFrameAndStepCount) {
  // Zeroed, so the non-zero values expected below must come from the sync calls. The step count of
  // 2 is the orderCount from SetUp.
  ViewEnvironment env{};
  gViewEnvironment = &env;
  model_->centreX = 12.5f;
  model_->centreY = -3;
  model_->halfExtent = 40;
  SyncStepCount();
  SyncModelFrame();
  EXPECT_EQ(controls_.stepCount, 2);
  EXPECT_EQ(env.modelCentreX, 12.5f);
  EXPECT_EQ(env.modelCentreY, -3.0f);
  EXPECT_EQ(env.modelSize, 40.0f);
  gViewEnvironment = nullptr;
}

// The host's current document, as the document suite reports it.
const char* sCurrentPath = "";
// The suite entry has no argument for test data, so each case sets its reply through these
// file-level variables.
VLErr sCurrentPathError = kNoErr;
VLErr GetCurrentFile(HostFileSpec* file) {
  // Fills the path even when an error is returned, so in the unreadable case the paths match and
  // only the error code can decide the result.
  std::snprintf(file->path, sizeof file->path, "%s", sCurrentPath);
  return sCurrentPathError;
}
const HostDocumentSuite kDocumentSuite = {GetCurrentFile};

TEST_F(FoldStateTest, TheModelIsFromAnotherDocumentUnlessTheFilesAreEqual) {
  // The cases include a path one character longer and one shorter, so a match on a common prefix
  // would fail.
  std::strcpy(model_->documentPath, "/work/box.svg");
  struct Case {
    const char* current;
    VLErr error;
    bool other;
  } cases[] = {
      {"/work/box.svg", kNoErr, false},
      {"/work/box.svg2", kNoErr, true},
      {"/work/box.sv", kNoErr, true},
      {"Untitled-1", kNoErr, true},
      {"/work/box.svg", kMissingDataErr, true},  // unreadable
  };
  sDocument = &kDocumentSuite;
  for (const Case& c : cases) {
    sCurrentPath = c.current;
    sCurrentPathError = c.error;
    EXPECT_EQ(ModelFromOtherDocument(), c.other) << c.current << " " << c.error;
  }
  // Sets up the check without a suite and leaves none behind for later tests.
  sDocument = nullptr;
  EXPECT_TRUE(ModelFromOtherDocument());  // no document suite
}

}  // namespace
