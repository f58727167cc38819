// The process's GL symbols come from OSMesa, also for GLU's own gl* calls,
// although GLU pulls in libOpenGL: OSMesa is loaded first, libGL not at all.
#include <GL/gl.h>
#include <GL/glu.h>
#include <dlfcn.h>
#include <link.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl_scene.h"

namespace {

// Checks which loaded library the process's gl* symbols come from, and that GLU's own GL calls act
// on the context the platform made. The first two tests need no window: they ask the dynamic
// linker for the loaded objects and for the object that defines a symbol. The GLU fixture adds a
// window with a current context, and its tests read back GL state or the window's visible image.
std::vector<std::string> LoadedObjects() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
        // Zero keeps the iteration going; any other value would end the list at this object.
        return 0;
      },
      &names);
  return names;
}

int IndexOf(const std::vector<std::string>& names, const char* part) {
  for (size_t i = 0; i < names.size(); i++)
    if (names[i].find(part) != std::string::npos) return (int)i;
  return -1;
}

// Looks the symbol up in the global search order and maps its address back to a file. A failure
// gives an empty string, which contains no library name, so the caller's check fails.
std::string ObjectDefining(const char* symbol) {
  void* address = dlsym(RTLD_DEFAULT, symbol);
  Dl_info info;
  if (!address || !dladdr(address, &info) || !info.dli_fname) return "";
  return info.dli_fname;
}

TEST(GLBinding, GlFunctionsResolveToOSMesa) {
  for (const char* symbol : {"glClear", "glBegin", "glMultMatrixd", "glAccum"})
    EXPECT_NE(ObjectDefining(symbol).find("libOSMesa"), std::string::npos) << symbol;
}

TEST(GLBinding, OSMesaIsSearchedBeforeLibOpenGLAndLibGLIsAbsent) {
  std::vector<std::string> names = LoadedObjects();
  int osmesa = IndexOf(names, "libOSMesa");
  int opengl = IndexOf(names, "libOpenGL");
  ASSERT_GE(osmesa, 0);
  if (opengl >= 0) {
    EXPECT_LT(osmesa, opengl);
  }
  // The slash and the suffix keep libGLU, which is loaded here, from matching.
  EXPECT_EQ(IndexOf(names, "/libGL.so"), -1);
  EXPECT_EQ(IndexOf(names, "/libGLX"), -1);
}

class GLU : public testing::Test {
 protected:
  void SetUp() override {
    window = PlatCreateWindow(nullptr, 40, 40);
    context = platscene::MakeContextOn(PlatGetWindowDC(window));
    ASSERT_NE(context, nullptr) << PlatGetLastError();
  }
  // Runs even when SetUp stopped at its assertion, then with a null context.
  void TearDown() override {
    PlatDeleteContext(context);
    PlatDestroyWindow(window);
  }
  PlatWindow window = nullptr;
  PlatGLContext context = nullptr;
};

// gluPerspective multiplies through glMultMatrixd: bound to libOpenGL it would
// change nothing in the OSMesa context.
TEST_F(GLU, PerspectiveSetsTheProjectionOfTheCurrentContext) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(90.0, 1.0, 1.0, 3.0);
  GLdouble m[16];
  glGetDoublev(GL_PROJECTION_MATRIX, m);
  // 1 / tan(90 / 2 degrees) = 1, and the aspect of 1 gives m[0] the same value.
  EXPECT_NEAR(m[0], 1.0, 1e-9);
  EXPECT_NEAR(m[5], 1.0, 1e-9);
  EXPECT_NEAR(m[10], -2.0, 1e-9);  // -(far + near) / (far - near)
  EXPECT_NEAR(m[11], -1.0, 1e-9);
  EXPECT_NEAR(m[14], -3.0, 1e-9);  // -2 far near / (far - near)
  EXPECT_NEAR(m[15], 0.0, 1e-9);
}

TEST_F(GLU, ATessellatedSquareFillsItsPixelsOnly) {
  platscene::DrawTessellatedSquare();
  PlatSwapBuffers(PlatGetWindowDC(window));
  PlatImage image;
  PlatGetVisibleImage(window, &image);
  auto at = [&](int x, int y) { return image.pixels + y * image.stride + x * 4; };
  // The square covers pixels 10..29 in both directions.
  EXPECT_TRUE(platscene::Matches(at(11, 11), platscene::kShape));
  EXPECT_TRUE(platscene::Matches(at(28, 28), platscene::kShape));
  EXPECT_TRUE(platscene::Matches(at(20, 20), platscene::kShape));
  // Two pixels outside the square: -0.5 maps to (1 - 0.5) / 2 * 40 = 10.
  EXPECT_TRUE(platscene::Matches(at(8, 20), platscene::kClear));
  EXPECT_TRUE(platscene::Matches(at(20, 31), platscene::kClear));
  EXPECT_TRUE(platscene::Matches(at(1, 1), platscene::kClear));
}

}  // namespace
