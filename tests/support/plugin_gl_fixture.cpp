// The in-process drawing fixture: parameter blocks, window context, layouts.
#include "tests/support/plugin_gl_fixture.h"

#include <GL/glu.h>

#include <algorithm>
#include <cstdlib>

#include "model/build_model.h"
#include "model/collect_dieline.h"
#include "render/scene_walk.h"
#include "render/texture_faces.h"
#include "shell/suites.h"
#include "tests/platform/gl_scene.h"
#include "tests/support/module_statics.h"

namespace vltest {

// Points the plug-in's module-wide pointers at records held by the test and gives it a window with
// a GL context to draw in. A test adds paths to the model first and then calls BuildLayout, which
// builds from them. TearDown undoes all this, so the next test starts from empty pointers.
std::ostream& operator<<(std::ostream& out, Rgb c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

::testing::AssertionResult Near(Rgb a, Rgb e) {
  // The limit is inclusive and applies to each channel: 252 passes for 255, 251 does not.
  if (std::abs(a.r - e.r) <= kTolerance && std::abs(a.g - e.g) <= kTolerance &&
      std::abs(a.b - e.b) <= kTolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << ", expected " << e;
}

void PluginGlTest::SetUp() {
  // Set first so that block memory is in place before the Init calls.
  sBlocks = vlhost::BlockMemory::Suite();
  model_ = new ModelState;
  ASSERT_EQ(InitModel(model_), kNoErr);
  ASSERT_EQ(InitViewEnvironment(&env_), kNoErr);
  ASSERT_EQ(InitDisplayControls(&controls_), kNoErr);
  ASSERT_EQ(InitDocumentData(&document_), kNoErr);
  view_ = ViewObject{};  // the viewer palette makes the real one; this test owns its context
  for (int32_t& on : controls_.lightOn) on = 0;
  std::copy(front_.begin(), front_.end(), document_.frontColour);
  std::copy(back_.begin(), back_.end(), document_.backColour);
  SetViewArea(&env_, size_, size_);
  gModelState = model_;
  gViewEnvironment = &env_;
  gDisplayControls = &controls_;
  gDocumentData = &document_;
  gViewObject = &view_;

  window_ = PlatCreateWindow(nullptr, size_, size_);
  ASSERT_NE(window_, nullptr);
  dc_ = PlatGetWindowDC(window_);
  // InitGLState at the end issues GL calls, so the context has to exist by then.
  context_ = platscene::MakeContextOn(dc_);
  ASSERT_NE(context_, nullptr);
  view_.window = window_;
  view_.windowDC = dc_;
  view_.windowContext = context_;
  view_.tessellator = gluNewTess();
  ConfigureTessellator(view_.tessellator);
  InitGLState();
}

void PluginGlTest::TearDown() {
  // Module-wide state that outlives the fixture, so a test's tiling must not reach the next one.
  gExportTiles = {0, 1, 0.0, 0};
  // Clearing comes before the leak check, which would otherwise count the model's own blocks.
  EXPECT_EQ(ClearModel(model_), kNoErr);
  EXPECT_EQ(Memory().LiveBlocks(), 0u) << Memory().LeakReport();
  if (view_.tessellator) gluDeleteTess(view_.tessellator);
  // The context is made non-current before it is deleted.
  PlatMakeCurrent(nullptr, nullptr);
  if (context_) PlatDeleteContext(context_);
  if (window_) PlatDestroyWindow(window_);
  delete model_;
  ForgetBlockPointers();
  sBlocks = nullptr;
}

void PluginGlTest::AddPath(int32_t kind, const Points& points, bool closed, int32_t order,
                           float angle) {
  std::vector<BaseVertex*> vertices;
  for (const auto& [x, y] : points) {
    BaseVertex* v;
    ASSERT_EQ(AddPathVertex(x, y, &v), kNoErr);
    vertices.push_back(v);
  }
  // Repeats the first vertex pointer instead of adding a second vertex at the same place, so the
  // last segment truly joins the first. Four points give four segments closed and three open. A
  // closed path needs at least one point.
  if (closed) vertices.push_back(vertices.front());
  for (size_t i = 1; i < vertices.size(); i++) {
    BaseVertex *a = vertices[i - 1], *b = vertices[i];
    ASSERT_EQ(AddPathSegment(a, b, a->x, a->y, b->x, b->y, kind, order, angle), kNoErr);
  }
}

void PluginGlTest::AddCutRect(double x0, double y0, double x1, double y1) {
  AddPath(kCutSeg, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true);
}

void PluginGlTest::BuildLayout(double baseX, double baseY) {
  ASSERT_EQ(BuildAroundBasePoint(baseX, baseY), kNoErr);
  SyncStepCount();
  SyncModelFrame();
}

}  // namespace vltest
