// The viewer's mouse navigation in the started module: rotate, zoom and pan
// drags, the double-click resets, the clamps, the flat views' own values,
// and the script verbs that play drags and double clicks.
#include <cmath>

#include "host/cli/script_runner.h"
#include "render/scene_walk.h"
#include "shell/parameter_blocks.h"
#include "tests/checker/plugin_fixture.h"
#include "tests/support/script_text.h"
#include "ui/checker_palette.h"
#include "ui/view_environment.h"
#include "ui/viewer_navigation.h"

namespace {

constexpr const char* kViewer = "Vorlap 3D Viewer";

struct Matrix {
  float m[16];
};

// Ry(degrees) · r, both column-major.
Matrix TurnedAboutY(const float r[16], double degrees) {
  double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
  Matrix out;
  for (int col = 0; col < 4; col++) {
    const float* v = r + 4 * col;
    out.m[4 * col + 0] = (float)(c * v[0] + s * v[2]);
    out.m[4 * col + 1] = v[1];
    out.m[4 * col + 2] = (float)(-s * v[0] + c * v[2]);
    out.m[4 * col + 3] = v[3];
  }
  return out;
}

::testing::AssertionResult SameMatrix(const float a[16], const float b[16]) {
  for (int i = 0; i < 16; i++)
    if (std::fabs(a[i] - b[i]) > 1e-4)
      return ::testing::AssertionFailure() << "element " << i << ": " << a[i] << " vs " << b[i];
  return ::testing::AssertionSuccess();
}

class NavigationTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    Show(kViewer);
    env_ = Block<ViewEnvironment>("viewenvpara");
    controls_ = Block<DisplayControls>("dispctrlpara");
    ASSERT_NE(env_, nullptr);
    ASSERT_NE(controls_, nullptr);
    ADMRect local = Dialogs().Dialog(Palette(kViewer))->LocalRect();
    width_ = local.right;
    height_ = local.bottom;
    ASSERT_GT(width_, 100);
    ASSERT_GT(height_, 100);
  }

  void Track(int32_t action, int32_t x, int32_t y, int32_t modifiers = 0) {
    ASSERT_TRUE(Dialogs().Track(Palette(kViewer), action, {x, y}, modifiers));
  }
  // Press, a move at the start, `steps` moves to the end, release: the
  // first move only begins the gesture.
  void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t modifiers, int steps) {
    Track(kADMButtonDownAction, x0, y0, modifiers);
    for (int k = 0; k <= steps; k++)
      Track(kADMMouseMovedDownAction, x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps, modifiers);
    Track(kADMButtonUpAction, x1, y1, modifiers);
  }
  void DoubleClick(int32_t modifiers) {
    Track(kADMButtonDownAction, 50, 50, modifiers);
    Track(kADMButtonUpAction, 50, 50, modifiers);
    Track(kADMButtonDownAction, 50, 50, modifiers);
    Track(kADMButtonUpAction, 50, 50, modifiers | kADMDoubleClickModifier);
  }
  Matrix Rotation() const {
    Matrix r;
    std::copy(env_->rotation, env_->rotation + 16, r.m);
    return r;
  }
  // The checker's segments view, shown as a person shows it.
  void ShowFlatView() {
    OpenText(SvgDocument(SvgLayer("Cut", PathD("M 20,70 H 140 V 130 H 20 Z")) +
                         SvgLayer("Crease", PathD("M 60,70 V 130"))));
    Show("Data Checker");
    ASSERT_TRUE(Dialogs().Press(Item("Data Checker", kCheckSegmentsShow)));
    ASSERT_EQ(controls_->viewerMode, kViewerSegments);
  }
  float LimitX(float zoom) const { return (float)(2.2 / std::sqrt(std::sqrt(env_->aspectX) * zoom)); }

  ViewEnvironment* env_ = nullptr;
  DisplayControls* controls_ = nullptr;
  int32_t width_ = 0, height_ = 0;
};

TEST_F(NavigationTest, AFullWidthDragTurnsTheModel180DegreesAboutTheVerticalAxis) {
  Matrix before = Rotation();
  // One pixel an event: every step turns by less than a degree.
  Drag(0, height_ / 2, width_, height_ / 2, 0, width_);
  EXPECT_TRUE(SameMatrix(env_->rotation, TurnedAboutY(before.m, 180).m));
}

TEST_F(NavigationTest, ARotateDragLeavingThePaletteTurnsOnlyToItsEdge) {
  Matrix before = Rotation();
  Drag(width_ / 2, height_ / 2, 3 * width_, height_ / 2, 0, 50);
  EXPECT_TRUE(SameMatrix(env_->rotation, TurnedAboutY(before.m, 90).m));
}

TEST_F(NavigationTest, APanDragLeavingThePaletteKeepsPanning) {
  Drag(width_ - 10, height_ / 2, width_ + 50, height_ / 2, kADMPanModifier, 60);
  EXPECT_NEAR(env_->panX, 2.0 * 60 / width_, 1e-5);
  EXPECT_EQ(env_->panY, 0.0f);
}

TEST_F(NavigationTest, ZoomStaysInItsRangeAndPullsThePanBack) {
  Drag(0, 0, 0, height_, kADMZoomModifier, height_);  // a pixel an event
  EXPECT_NEAR(env_->zoom, 0.25, 1e-5);
  Drag(0, 0, 0, height_, kADMZoomModifier, 10);
  EXPECT_EQ(env_->zoom, 0.25f);
  // Pan to the limit of zoom 0.25, then zoom in: the pan follows the new limit.
  for (int i = 0; i < 4; i++) Drag(0, 0, width_, 0, kADMPanModifier, 10);
  EXPECT_NEAR(env_->panX, LimitX(0.25f), 1e-5);
  for (int i = 0; i < 3; i++) Drag(0, height_, 0, 0, kADMZoomModifier, 10);
  EXPECT_EQ(env_->zoom, 4.0f);
  EXPECT_NEAR(env_->panX, LimitX(4.0f), 1e-5);
}

TEST_F(NavigationTest, TheFirstMoveOfEveryDragChangesNothing) {
  for (int32_t modifiers : {0, (int32_t)kADMZoomModifier, (int32_t)kADMPanModifier}) {
    SCOPED_TRACE(modifiers);
    Track(kADMButtonDownAction, 100, 100, modifiers);
    Matrix rotation = Rotation();
    float zoom = env_->zoom, panX = env_->panX, panY = env_->panY;
    Track(kADMMouseMovedDownAction, 160, 170, modifiers);
    EXPECT_TRUE(SameMatrix(env_->rotation, rotation.m));
    EXPECT_EQ(env_->zoom, zoom);
    EXPECT_EQ(env_->panX, panX);
    EXPECT_EQ(env_->panY, panY);
    EXPECT_EQ(controls_->lastPointerX, 160);
    EXPECT_EQ(controls_->lastPointerY, 170);
    Track(kADMMouseMovedDownAction, 140, 150, modifiers);
    bool changed = !SameMatrix(env_->rotation, rotation.m) || env_->zoom != zoom || env_->panX != panX;
    EXPECT_TRUE(changed);
    Track(kADMButtonUpAction, 140, 150, modifiers);
  }
  // Changing the modifier mid-drag begins a new gesture there.
  Track(kADMButtonDownAction, 100, 100);
  Track(kADMMouseMovedDownAction, 100, 100);
  Track(kADMMouseMovedDownAction, 120, 100);
  float zoom = env_->zoom;
  Track(kADMMouseMovedDownAction, 120, 160, kADMZoomModifier);
  EXPECT_EQ(env_->zoom, zoom);
  EXPECT_EQ(controls_->dragMode, kDragZoom);
}

TEST_F(NavigationTest, DoubleClicksResetZoomPanOrOrientation) {
  Matrix start = Rotation();
  Drag(0, 0, 100, 60, 0, 10);
  Drag(0, 0, 0, 100, kADMZoomModifier, 10);
  Drag(0, 0, 50, 30, kADMPanModifier, 10);
  ASSERT_NE(env_->zoom, 1.0f);
  float panX = env_->panX;
  DoubleClick(kADMZoomModifier);
  EXPECT_EQ(env_->zoom, 1.0f);
  EXPECT_EQ(env_->panX, panX) << "only the zoom";
  DoubleClick(kADMPanModifier);
  EXPECT_EQ(env_->panX, 0.0f);
  EXPECT_EQ(env_->panY, 0.0f);
  EXPECT_FALSE(SameMatrix(env_->rotation, start.m));
  DoubleClick(0);
  EXPECT_TRUE(SameMatrix(env_->rotation, start.m)) << "the start preset's orientation";
  EXPECT_EQ(controls_->dragMode, kDragNone);
}

TEST_F(NavigationTest, FlatViewsTakeOnlyZoomAndPanOnTheirOwnValues) {
  Drag(0, 0, 100, 60, 0, 10);
  Matrix turned = Rotation();
  ShowFlatView();
  Drag(0, 0, width_, height_, 0, 10);
  EXPECT_TRUE(SameMatrix(env_->rotation, turned.m)) << "nothing turns";
  Drag(0, 0, 0, height_ / 2, kADMZoomModifier, 10);
  Drag(0, 0, width_ / 4, 0, kADMPanModifier, 10);
  EXPECT_NEAR(env_->flatZoom, 0.5, 1e-5);
  EXPECT_NEAR(env_->flatPanX, 0.5, 1e-5);
  EXPECT_EQ(env_->zoom, 1.0f);
  EXPECT_EQ(env_->panX, 0.0f);
  DoubleClick(0);
  EXPECT_TRUE(SameMatrix(env_->rotation, turned.m)) << "no orientation to reset";
  DoubleClick(kADMZoomModifier);
  DoubleClick(kADMPanModifier);
  EXPECT_EQ(env_->flatZoom, 1.0f);
  EXPECT_EQ(env_->flatPanX, 0.0f);
}

TEST_F(NavigationTest, AReleaseWithoutADoubleClickChangesNothing) {
  Drag(0, 0, 0, 100, kADMZoomModifier, 10);
  float zoom = env_->zoom;
  Track(kADMButtonUpAction, 5, 5, kADMZoomModifier);
  EXPECT_EQ(env_->zoom, zoom);
  EXPECT_EQ(controls_->dragMode, kDragZoom) << "the last frame of a drag stays single-pass";
}

class NavigationScriptTest : public NavigationTest {
 protected:
  // Runs the script text; its exit status.
  int RunScript(const std::string& text, std::string* error = nullptr) {
    vlhost::ScriptRunner runner(*bench_, "test.vls");
    return vltest::RunScriptText(runner, "test.vls", text, error);
  }
};

TEST_F(NavigationScriptTest, DragAndDoubleClickPlayTheMouse) {
  Matrix before = Rotation();
  ASSERT_EQ(RunScript("drag \"" + std::string(kViewer) + "\" 0 100 " + std::to_string(width_) + " 100 steps " +
                      std::to_string(width_) + "\n"),
            0);
  EXPECT_TRUE(SameMatrix(env_->rotation, TurnedAboutY(before.m, 180).m));
  ASSERT_EQ(RunScript("drag \"Vorlap 3D Viewer\" 0 0 0 400 zoom\n"
                      "drag \"Vorlap 3D Viewer\" 0 0 40 0 pan steps 4\n"),
            0);
  EXPECT_NE(env_->zoom, 1.0f);
  EXPECT_NE(env_->panX, 0.0f);
  ASSERT_EQ(RunScript("double-click \"Vorlap 3D Viewer\" 5 5 zoom\n"
                      "double-click \"Vorlap 3D Viewer\" 5 5 pan\n"
                      "double-click \"Vorlap 3D Viewer\" 5 5\n"),
            0);
  EXPECT_EQ(env_->zoom, 1.0f);
  EXPECT_EQ(env_->panX, 0.0f);
  EXPECT_TRUE(SameMatrix(env_->rotation, before.m));
}

TEST_F(NavigationScriptTest, BadMouseLinesAreRejectedBeforeAnythingRuns) {
  for (const char* line : {"drag \"V\" 1 2 3", "drag \"V\" 1 2 3 4 spin", "drag \"V\" 1 2 3 4 steps 0",
                           "drag \"V\" 1 2 3.5 4", "double-click \"V\" 1 2 steps 3", "double-click \"V\" 1"}) {
    std::string error;
    EXPECT_EQ(RunScript(std::string(line) + "\n", &error), -1) << line;
    EXPECT_NE(error.find("test.vls:1:"), std::string::npos) << error;
  }
  EXPECT_EQ(RunScript("drag \"No Such Palette\" 1 2 3 4\n"), 2);
}

}  // namespace
