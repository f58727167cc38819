// A host-like process (linking only the platform library) loads a module that
// links GL as a plug-in does; the module's drawing must reach the window.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/platform/platform.h"

namespace {

TEST(ModuleBinding, ALoadedModuleDrawsIntoThePlatformsWindow) {
  void* module = dlopen(PROBE_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto probe = reinterpret_cast<int (*)(PlatWindow)>(dlsym(module, "ProbeDraw"));
  ASSERT_NE(probe, nullptr);
  PlatWindow window = PlatCreateWindow(nullptr, 32, 32);
  EXPECT_EQ(probe(window), 0) << "2: GLU's gl* calls missed the OSMesa context";
  PlatImage image;
  PlatGetVisibleImage(window, &image);
  const uint8_t* topLeft = image.pixels + 2 * image.stride + 2 * 4;
  const uint8_t* bottomRight = image.pixels + 29 * image.stride + 29 * 4;
  EXPECT_GE(topLeft[0], 250) << "the red triangle";
  EXPECT_LE(topLeft[2], 5);
  EXPECT_LE(bottomRight[0], 5) << "the blue clear colour";
  EXPECT_GE(bottomRight[2], 250);
  PlatDestroyWindow(window);
  dlclose(module);
}

}  // namespace
