#include "render_fixture.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "../platform/gl_scene.h"
#include "model/base_point.h"
#include "model/collect_dieline.h"
#include "model/hinge_tree.h"
#include "model/insertion.h"
#include "model/planes.h"
#include "model/topology.h"
#include "render/colour_table.h"
#include "render/scene_walk.h"
#include "render/texture_faces.h"
#include "shell/suites.h"

void RenderTest::SetUp() {
  sBlocks = vlhost::BlockMemory::Suite();
  model_ = new ModelState;
  ASSERT_EQ(InitModel(model_), kNoErr);
  ASSERT_EQ(InitViewEnvironment(&env_), kNoErr);
  ASSERT_EQ(InitDisplayControls(&controls_), kNoErr);
  ASSERT_EQ(InitDocumentData(&document_), kNoErr);
  view_ = ViewObject{};  // the viewer palette makes the real one; this test owns its context
  for (int32_t& on : controls_.lightOn) on = 0;
  const float front[4] = {1, 1, 1, 1}, back[4] = {0, 0, 1, 1};
  std::copy(front, front + 4, document_.frontColour);
  std::copy(back, back + 4, document_.backColour);
  SetViewArea(&env_, kSize, kSize);
  gModelState = model_;
  gViewEnvironment = &env_;
  gDisplayControls = &controls_;
  gDocumentData = &document_;
  gViewObject = &view_;

  window_ = PlatCreateWindow(nullptr, kSize, kSize);
  ASSERT_NE(window_, nullptr);
  dc_ = PlatGetWindowDC(window_);
  context_ = platscene::MakeContextOn(dc_);
  ASSERT_NE(context_, nullptr);
  view_.window = window_;
  view_.windowDC = dc_;
  view_.windowContext = context_;
  view_.tessellator = gluNewTess();
  ConfigureTessellator(view_.tessellator);
  InitGLState();
  FrontView();
}

void RenderTest::TearDown() {
  gExportTiles = {0, 1, 0.0, 0};
  EXPECT_EQ(ClearModel(model_), kNoErr);
  EXPECT_EQ(memory_.LiveBlocks(), 0u) << memory_.LeakReport();
  if (view_.tessellator) gluDeleteTess(view_.tessellator);
  PlatMakeCurrent(nullptr, nullptr);
  if (context_) PlatDeleteContext(context_);
  if (window_) PlatDestroyWindow(window_);
  delete model_;
  gModelState = nullptr;
  gViewEnvironment = nullptr;
  gDisplayControls = nullptr;
  gDocumentData = nullptr;
  gViewObject = nullptr;
  sBlocks = nullptr;
}

void RenderTest::AddPath(int32_t kind, const Points& points, bool closed, int32_t order,
                         float angle) {
  std::vector<BaseVertex*> vertices;
  for (const auto& [x, y] : points) {
    BaseVertex* v;
    ASSERT_EQ(AddPathVertex(x, y, &v), kNoErr);
    vertices.push_back(v);
  }
  if (closed) vertices.push_back(vertices.front());
  for (size_t i = 1; i < vertices.size(); i++) {
    BaseVertex *a = vertices[i - 1], *b = vertices[i];
    ASSERT_EQ(AddPathSegment(a, b, a->x, a->y, b->x, b->y, kind, order, angle), kNoErr);
  }
}

void RenderTest::AddCutRect(double x0, double y0, double x1, double y1) {
  AddPath(kCutSeg, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true);
}

void RenderTest::Build(double baseX, double baseY) {
  VLErr rc = BuildTopology();
  if (!rc) {
    ComputeFrame();
    DemoteShortCreases(model_->halfExtent);
    rc = SetBasePoint(baseX, baseY);
  }
  if (!rc) rc = TraceFaces();
  if (!rc) rc = ClassifyPlanes();
  if (!rc) rc = AssignContainers();
  if (!rc) rc = FindBasePlane();
  if (!rc) rc = CollectFoldOrders();
  ASSERT_EQ(rc, kNoErr);
  model_->valid = 1;
  SyncStepCount();
  SyncModelFrame();
  controls_.lastFrame = controls_.stepCount * controls_.framesPerStep + 2;
  ASSERT_EQ(env_.modelCentreX, 0.0f);
  ASSERT_EQ(env_.modelCentreY, 0.0f);
}

namespace {

void LoadOrtho(double half) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-half - 0.5, half - 0.5, -half - 0.5, half - 0.5, -1000, 1000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

}  // namespace

void RenderTest::FrontView() { LoadOrtho(kSize / 2); }

void RenderTest::BackView() {
  LoadOrtho(kSize / 2);
  glRotated(180, 0, 1, 0);
}

void RenderTest::SideView() {
  LoadOrtho(kSize / 2);
  glRotated(90, 1, 0, 0);
}

VLErr RenderTest::DrawAt(int32_t frame, int32_t mode) {
  controls_.currentFrame = frame;
  VLErr rc = DrawScene(mode);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  ReadPixels();
  return rc;
}

void RenderTest::ReadPixels() {
  pixels_.assign(kSize * kSize * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
}

Rgb RenderTest::PixelAt(double x, double y) const {
  int px = (int)std::lround(x) + kSize / 2, py = (int)std::lround(y) + kSize / 2;
  if (px < 0 || py < 0 || px >= kSize || py >= kSize || pixels_.empty()) return {-1, -1, -1};
  const uint8_t* p = &pixels_[(py * kSize + px) * 4];
  return {p[0], p[1], p[2]};
}

namespace {

bool Near(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance &&
         std::abs(a.b - b.b) <= kTolerance;
}

std::string Describe(Rgb c) {
  std::ostringstream s;
  s << "(" << c.r << ", " << c.g << ", " << c.b << ")";
  return s.str();
}

}  // namespace

::testing::AssertionResult RenderTest::RegionIs(double x0, double y0, double x1, double y1,
                                                Rgb colour) const {
  for (double y = y0; y <= y1; y += 1)
    for (double x = x0; x <= x1; x += 1) {
      Rgb c = PixelAt(x, y);
      if (!Near(c, colour))
        return ::testing::AssertionFailure() << "at (" << x << ", " << y << ") " << Describe(c)
                                             << ", expected " << Describe(colour);
    }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult RenderTest::RegionIsNot(double x0, double y0, double x1, double y1,
                                                   Rgb colour) const {
  for (double y = y0; y <= y1; y += 1)
    for (double x = x0; x <= x1; x += 1) {
      Rgb c = PixelAt(x, y);
      if (Near(c, colour))
        return ::testing::AssertionFailure()
               << "at (" << x << ", " << y << ") " << Describe(c) << ", forbidden";
    }
  return ::testing::AssertionSuccess();
}

void RenderTest::SetBackground(int32_t colourIndex) {
  ColourOf(colourIndex, env_.backgroundColour);
  SetViewerMode(kViewerStill);
}

uint32_t RenderTest::MakeTexture(int width, int height, const std::vector<uint32_t>& rgba,
                                 bool clamp) {
  std::vector<uint8_t> bytes;
  for (uint32_t texel : rgba)
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back((uint8_t)(texel >> shift));
  GLuint name;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               bytes.data());
  return name;
}
