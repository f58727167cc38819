// The render fixture: its test views, draws and pixel probes.
#include "render_fixture.h"

#include <GL/gl.h>

#include <cmath>

#include "render/colour_table.h"
#include "render/scene_walk.h"

void RenderTest::SetUp() {
  PluginGlTest::SetUp();
  if (HasFatalFailure()) return;
  FrontView();
}

void RenderTest::Build(double baseX, double baseY) {
  BuildLayout(baseX, baseY);
  if (HasFatalFailure()) return;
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

::testing::AssertionResult RenderTest::RegionIs(double x0, double y0, double x1, double y1,
                                                Rgb colour) const {
  for (double y = y0; y <= y1; y += 1)
    for (double x = x0; x <= x1; x += 1) {
      if (auto near = Near(PixelAt(x, y), colour); !near)
        return ::testing::AssertionFailure() << "at (" << x << ", " << y << ") " << near.message();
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
               << "at (" << x << ", " << y << ") " << c << ", forbidden";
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
