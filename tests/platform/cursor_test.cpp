// Cursors: made from RGBA and a hotspot, one current at a time.
#include <gtest/gtest.h>

#include <vector>

#include "host/platform/platform.h"

namespace {

// Exercises the platform's cursor calls: creation from RGBA pixels and a hotspot, the arguments
// that creation refuses, and the one current cursor. That current cursor is state outside any
// test, so the last test remembers what was set before it and puts it back at the end.
TEST(Cursor, KeepsACopyOfItsImageAndHotspot) {
  std::vector<uint8_t> rgba(3 * 2 * 4);
  for (size_t i = 0; i < rgba.size(); i++) rgba[i] = (uint8_t)i;
  PlatCursor cursor = PlatCreateCursor(rgba.data(), 3, 2, 2, 1);
  ASSERT_NE(cursor, nullptr);
  // Wiping the source after creation makes the pixel check below fail if the cursor merely kept
  // the caller's pointer.
  rgba.assign(rgba.size(), 0);
  PlatCursorImage image;
  ASSERT_TRUE(PlatGetCursorImage(cursor, &image));
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.hotX, 2);
  EXPECT_EQ(image.hotY, 1);
  for (int i = 0; i < 24; i++) EXPECT_EQ(image.pixels[i], i);
  PlatDestroyCursor(cursor);
}

struct BadCursor {
  int32_t width, height, hotX, hotY;
};

class CursorCreateRejects : public testing::TestWithParam<BadCursor> {};

TEST_P(CursorCreateRejects, BadSizesAndHotspots) {
  // Real pixels are passed, so a null result comes from the sizes or the hotspot and not from
  // missing data.
  std::vector<uint8_t> rgba(4 * 300 * 300);
  const BadCursor& c = GetParam();
  EXPECT_EQ(PlatCreateCursor(rgba.data(), c.width, c.height, c.hotX, c.hotY), nullptr);
}

// The hotspot has to lie inside the image: with a side of 4 the range is 0 to 3, so both 4 and -1
// are refused.
INSTANTIATE_TEST_SUITE_P(Cases, CursorCreateRejects,
                         testing::Values(BadCursor{0, 4, 0, 0}, BadCursor{4, 0, 0, 0},
                                         BadCursor{PLAT_MAX_CURSOR_SIDE + 1, 4, 0, 0},
                                         BadCursor{4, 4, 4, 0}, BadCursor{4, 4, 0, 4},
                                         BadCursor{4, 4, -1, 0}));

TEST(Cursor, SetReturnsThePreviousAndDestroyingTheCurrentLeavesNone) {
  uint8_t rgba[4] = {1, 2, 3, 255};
  PlatCursor a = PlatCreateCursor(rgba, 1, 1, 0, 0);
  PlatCursor b = PlatCreateCursor(rgba, 1, 1, 0, 0);
  PlatCursor before = PlatSetCursor(a);
  EXPECT_EQ(PlatSetCursor(b), a);
  EXPECT_EQ(PlatGetCursor(), b);
  PlatDestroyCursor(b);
  EXPECT_EQ(PlatGetCursor(), nullptr);
  EXPECT_EQ(PlatSetCursor(b), nullptr) << "a destroyed cursor cannot be set";
  EXPECT_EQ(PlatGetCursor(), nullptr);
  EXPECT_EQ(PlatCreateCursor(nullptr, 1, 1, 0, 0), nullptr);
  PlatDestroyCursor(a);
  PlatSetCursor(before);
}

}  // namespace
