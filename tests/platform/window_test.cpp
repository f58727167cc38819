// Windows: creation limits, the parent tree and its destruction, visibility,
// painting through invalidate/update, the visible image across a resize.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/platform/platform.h"

namespace {

// Tests the life of platform windows through their handles: creation within the size limits, the
// parent tree, visibility, painting and the visible image. Each test makes its own windows and
// destroys them, and the checks after a destruction use the old handles on purpose, since these
// must be refused and not reach another window. Painting is observed through callbacks that write
// to a log or counter passed as user data, so that object has to outlive the window's last update.
struct BadSize {
  int32_t width, height;
};

class WindowCreateRejects : public testing::TestWithParam<BadSize> {};

TEST_P(WindowCreateRejects, SizesOutOfRange) {
  EXPECT_EQ(PlatCreateWindow(nullptr, GetParam().width, GetParam().height), nullptr);
  // The message is checked too, so that a refusal for another reason does not pass.
  EXPECT_NE(std::string(PlatGetLastError()).find("size out of range"), std::string::npos);
}

// Each case puts one side just past a limit and keeps the other valid, so a check missing for
// either side shows.
INSTANTIATE_TEST_SUITE_P(Sizes, WindowCreateRejects,
                         testing::Values(BadSize{-1, 10}, BadSize{10, -1},
                                         BadSize{PLAT_MAX_WINDOW_SIDE + 1, 10},
                                         BadSize{10, PLAT_MAX_WINDOW_SIDE + 1}));

TEST(Window, DestroyingAParentDestroysItsSubtreeAndStaleHandlesAreRefused) {
  PlatWindow top = PlatCreateWindow(nullptr, 100, 80);
  PlatWindow child = PlatCreateWindow(top, 40, 30);
  PlatWindow grandChild = PlatCreateWindow(child, 10, 10);
  PlatWindow sibling = PlatCreateWindow(nullptr, 5, 5);
  ASSERT_TRUE(top && child && grandChild && sibling);
  EXPECT_EQ(PlatGetParent(child), top);
  EXPECT_EQ(PlatGetParent(grandChild), child);
  EXPECT_EQ(PlatGetParent(top), nullptr);
  PlatDC childDC = PlatGetWindowDC(child);
  ASSERT_NE(childDC, nullptr);
  EXPECT_EQ(PlatGetWindowDC(child), childDC);  // one device context for the window's life

  EXPECT_TRUE(PlatDestroyWindow(top));
  EXPECT_FALSE(PlatIsWindow(top));
  EXPECT_FALSE(PlatIsWindow(child));
  EXPECT_FALSE(PlatIsWindow(grandChild));
  // The sibling is a top-level window of its own, outside the destroyed tree.
  EXPECT_TRUE(PlatIsWindow(sibling));
  EXPECT_FALSE(PlatSetWindowSize(child, 10, 10));
  EXPECT_NE(std::string(PlatGetLastError()).find("not a window"), std::string::npos);
  EXPECT_FALSE(PlatDestroyWindow(child));
  EXPECT_EQ(PlatCreateWindow(top, 10, 10), nullptr);  // a dead parent
  EXPECT_FALSE(PlatSwapBuffers(childDC));             // its device context went with it
  // A handle of another kind is not a window.
  EXPECT_FALSE(PlatShowWindow(reinterpret_cast<PlatWindow>(PlatGetWindowDC(sibling)), true));
  PlatDestroyWindow(sibling);
}

TEST(Window, IsVisibleOnlyWhenItAndAllAncestorsAreShown) {
  PlatWindow top = PlatCreateWindow(nullptr, 10, 10);
  PlatWindow child = PlatCreateWindow(top, 5, 5);
  EXPECT_FALSE(PlatIsWindowVisible(child));
  PlatShowWindow(child, true);
  // The child's own show call is not enough while its parent is hidden.
  EXPECT_FALSE(PlatIsWindowVisible(child));
  PlatShowWindow(top, true);
  EXPECT_TRUE(PlatIsWindowVisible(child));
  PlatShowWindow(top, false);
  EXPECT_FALSE(PlatIsWindowVisible(child));
  PlatDestroyWindow(top);
}

struct PaintLog {
  std::vector<std::string> events;
};

void LogPaint(PlatWindow, void* user) { static_cast<PaintLog*>(user)->events.push_back("paint"); }
void LogPresent(PlatWindow, void* user) {
  static_cast<PaintLog*>(user)->events.push_back("present");
}

TEST(Window, PaintsOnceWhenInvalidAndVisibleThenPresents) {
  PaintLog log;
  PlatWindow w = PlatCreateWindow(nullptr, 20, 20);
  PlatSetPaintProc(w, LogPaint, &log);
  PlatSetPresentProc(w, LogPresent, &log);

  PlatInvalidateWindow(w);
  // The update succeeds without painting and leaves the window invalid, so the paint is still owed
  // once the window is shown.
  EXPECT_TRUE(PlatUpdateWindow(w));
  EXPECT_TRUE(log.events.empty()) << "a hidden window is not painted";
  EXPECT_TRUE(PlatIsWindowInvalid(w));

  PlatShowWindow(w, true);
  PlatUpdateWindow(w);
  EXPECT_EQ(log.events, (std::vector<std::string>{"paint", "present"}));
  EXPECT_FALSE(PlatIsWindowInvalid(w));
  PlatUpdateWindow(w);
  EXPECT_EQ(log.events.size(), 2u) << "a valid window is not painted again";

  PlatInvalidateWindow(w);
  // The result is the number of windows painted; painting makes the window valid, so the second
  // call finds none.
  EXPECT_EQ(PlatPaintInvalidWindows(), 1);
  EXPECT_EQ(PlatPaintInvalidWindows(), 0);
  EXPECT_EQ(log.events.size(), 4u);
  PlatDestroyWindow(w);
}

void DestroyOnPaint(PlatWindow window, void* user) {
  PlatDestroyWindow(window);
  *static_cast<int*>(user) += 1;
}

// Adds 100 where the paint callback adds 1, so one counter tells them apart: 1 is a paint alone,
// 101 a paint followed by a present.
void CountPresent(PlatWindow, void* user) { *static_cast<int*>(user) += 100; }

TEST(Window, APaintProcedureMayDestroyItsWindow) {
  int calls = 0;
  PlatWindow w = PlatCreateWindow(nullptr, 8, 8);
  PlatSetPaintProc(w, DestroyOnPaint, &calls);
  PlatSetPresentProc(w, CountPresent, &calls);
  PlatShowWindow(w, true);
  // Nothing invalidated the window here: a new window that is shown is already due for painting.
  EXPECT_EQ(PlatPaintInvalidWindows(), 1);
  EXPECT_EQ(calls, 1) << "no present for a window that is gone";
  EXPECT_FALSE(PlatIsWindow(w));
}

TEST(Window, ResizeKeepsTheTopLeftOfTheVisibleImageAndFillsTheRestBlack) {
  PlatWindow w = PlatCreateWindow(nullptr, 4, 3);
  PlatImage image;
  ASSERT_TRUE(PlatGetVisibleImage(w, &image));
  ASSERT_EQ(image.stride, 16);
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 4; x++) {
      uint8_t* p = image.pixels + y * image.stride + x * 4;
      // Red carries the column and green the row, so a shifted or wrongly strided copy shows:
      // pixel (3, 1) holds 30, 10, 7, 255.
      p[0] = (uint8_t)(10 * x);
      p[1] = (uint8_t)(10 * y);
      p[2] = 7;
      p[3] = 255;
    }
  // Wider but shorter, so one resize tests both the cropping of row 2 and the filling of columns 4
  // and 5.
  ASSERT_TRUE(PlatSetWindowSize(w, 6, 2));
  // The image has to be fetched again, as the earlier description no longer fits: the stride goes
  // from 4 * 4 = 16 to 6 * 4 = 24 bytes.
  ASSERT_TRUE(PlatGetVisibleImage(w, &image));
  EXPECT_EQ(image.width, 6);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.stride, 24);
  EXPECT_TRUE(PlatIsWindowInvalid(w));
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 6; x++) {
      const uint8_t* p = image.pixels + y * image.stride + x * 4;
      if (x < 4) {
        EXPECT_EQ(p[0], 10 * x);
        EXPECT_EQ(p[1], 10 * y);
        EXPECT_EQ(p[2], 7);
      } else {
        // The OR is zero only when all three colours are; the alpha must still be opaque.
        EXPECT_EQ(p[0] | p[1] | p[2], 0) << x << "," << y;
        EXPECT_EQ(p[3], 255);
      }
    }
  EXPECT_FALSE(PlatSetWindowSize(w, -2, 2));
  int32_t width = 0, height = 0;
  PlatGetWindowSize(w, &width, &height);
  EXPECT_EQ(width, 6) << "a refused resize keeps the size";
  PlatDestroyWindow(w);
}

TEST(Window, KeepsTheOwnersPointer) {
  int owner = 0;
  PlatWindow w = PlatCreateWindow(nullptr, 1, 1);
  EXPECT_EQ(PlatGetWindowUserData(w), nullptr);
  PlatSetWindowUserData(w, &owner);
  EXPECT_EQ(PlatGetWindowUserData(w), &owner);
  PlatDestroyWindow(w);
  // A destroyed window's handle gives null, not the old pointer.
  EXPECT_EQ(PlatGetWindowUserData(w), nullptr);
}

}  // namespace
