// Memory device contexts and 24-bit bitmaps: layout, selection, deletion rules.
#include <gtest/gtest.h>

#include "host/platform/platform.h"

namespace {

// Checks bitmaps and memory device contexts through their handles. The parameterized tests cover
// creation, with the memory layout of accepted sizes and the refusal of bad ones. The MemoryDC
// tests then follow ownership: a device context starts with the stock bitmap, each selection hands
// back the bitmap it replaced, and a bitmap can be deleted only once no device context holds it.
struct Layout {
  int32_t width, height;
  int32_t stride;
  bool topDown;
};

class BitmapLayout : public testing::TestWithParam<Layout> {};

TEST_P(BitmapLayout, RowsArePaddedToFourBytesAndTheHeightSignGivesTheOrder) {
  const Layout& l = GetParam();
  uint8_t* bits = nullptr;
  PlatBitmap bitmap = PlatCreateBitmap(l.width, l.height, 24, &bits);
  ASSERT_NE(bitmap, nullptr);
  PlatBitmapInfo info;
  ASSERT_TRUE(PlatGetBitmapInfo(bitmap, &info));
  EXPECT_EQ(info.bits, bits);
  EXPECT_EQ(info.width, l.width);
  EXPECT_EQ(info.height, l.height < 0 ? -l.height : l.height);
  EXPECT_EQ(info.stride, l.stride);
  EXPECT_EQ(info.topDown, l.topDown);
  EXPECT_EQ(info.bitsPerPixel, 24);
  // The loop runs over stride times height, so the padding bytes at the end of each row must be
  // zero too.
  for (int32_t i = 0; i < info.stride * info.height; i++) ASSERT_EQ(bits[i], 0);
  EXPECT_TRUE(PlatDeleteBitmap(bitmap));
  // The handle is dead after deletion, and asking about it fails cleanly with false.
  EXPECT_FALSE(PlatGetBitmapInfo(bitmap, &info));
}

// The stride is width times 3 rounded up to a multiple of 4: width 5 needs 15 bytes and gets 16,
// while 1124 needs 3372, which already divides by 4. A negative height marks rows stored top down.
INSTANTIATE_TEST_SUITE_P(Widths, BitmapLayout,
                         testing::Values(Layout{1, 1, 4, false}, Layout{2, 3, 8, false},
                                         Layout{3, 2, 12, false}, Layout{4, 2, 12, false},
                                         Layout{5, -2, 16, true}, Layout{1124, -7, 3372, true}));

struct BadBitmap {
  int32_t width, height, bitsPerPixel;
};

class BitmapCreateRejects : public testing::TestWithParam<BadBitmap> {};

TEST_P(BitmapCreateRejects, BadSizesAndDepths) {
  const BadBitmap& b = GetParam();
  // Starting from a non-null pointer proves that a refused creation writes null to it, as opposed
  // to leaving it alone.
  uint8_t* bits = reinterpret_cast<uint8_t*>(1);
  EXPECT_EQ(PlatCreateBitmap(b.width, b.height, b.bitsPerPixel, &bits), nullptr);
  EXPECT_EQ(bits, nullptr);
}

// Only the height may be negative, and the side limit applies to its magnitude as well.
INSTANTIATE_TEST_SUITE_P(Cases, BitmapCreateRejects,
                         testing::Values(BadBitmap{0, 4, 24}, BadBitmap{4, 0, 24},
                                         BadBitmap{-4, 4, 24}, BadBitmap{4, 4, 32},
                                         BadBitmap{4, 4, 8},
                                         BadBitmap{PLAT_MAX_BITMAP_SIDE + 1, 4, 24},
                                         BadBitmap{4, -PLAT_MAX_BITMAP_SIDE - 1, 24}));

TEST(MemoryDC, SelectingReturnsTheBitmapItReplacesStartingWithTheStockOne) {
  PlatDC dc = PlatCreateMemoryDC();
  ASSERT_NE(dc, nullptr);
  PlatBitmap stock = PlatGetStockBitmap();
  EXPECT_EQ(PlatGetSelectedBitmap(dc), stock);
  PlatBitmap a = PlatCreateBitmap(8, 8, 24, nullptr);
  PlatBitmap b = PlatCreateBitmap(8, 8, 24, nullptr);
  EXPECT_EQ(PlatSelectBitmap(dc, a), stock);
  EXPECT_EQ(PlatSelectBitmap(dc, b), a);
  // Selecting the stock bitmap again frees b, so that both deletions below can succeed.
  EXPECT_EQ(PlatSelectBitmap(dc, stock), b);
  EXPECT_TRUE(PlatDeleteBitmap(a));
  EXPECT_TRUE(PlatDeleteBitmap(b));
  EXPECT_TRUE(PlatDeleteDC(dc));
  EXPECT_FALSE(PlatDeleteDC(dc));
}

TEST(MemoryDC, ASelectedBitmapIsNeitherDeletedNorSharedUntilItsDCLetsGo) {
  PlatDC dc = PlatCreateMemoryDC();
  PlatDC other = PlatCreateMemoryDC();
  PlatBitmap bitmap = PlatCreateBitmap(8, 8, 24, nullptr);
  PlatSelectBitmap(dc, bitmap);
  EXPECT_FALSE(PlatDeleteBitmap(bitmap));
  EXPECT_EQ(PlatSelectBitmap(other, bitmap), nullptr);
  EXPECT_EQ(PlatGetSelectedBitmap(other), PlatGetStockBitmap());
  EXPECT_EQ(PlatSelectBitmap(dc, bitmap), bitmap) << "selecting it again where it is is fine";
  // The stock bitmap goes into any number of device contexts and is never deleted.
  EXPECT_NE(PlatSelectBitmap(other, PlatGetStockBitmap()), nullptr);
  // Deleting the stock bitmap reports success but has no effect: the next line still finds it
  // selected.
  EXPECT_TRUE(PlatDeleteBitmap(PlatGetStockBitmap()));
  EXPECT_EQ(PlatGetSelectedBitmap(other), PlatGetStockBitmap());
  // Deleting the device context deselects its bitmap, which may then go.
  EXPECT_TRUE(PlatDeleteDC(dc));
  EXPECT_TRUE(PlatDeleteBitmap(bitmap));
  PlatDeleteDC(other);
}

TEST(MemoryDC, AWindowsDeviceContextIsNotAMemoryOne) {
  PlatWindow w = PlatCreateWindow(nullptr, 4, 4);
  PlatDC dc = PlatGetWindowDC(w);
  PlatBitmap bitmap = PlatCreateBitmap(4, 4, 24, nullptr);
  // A window's device context belongs to the window: deletion is refused, it takes no bitmap, and
  // the window keeps returning the same handle.
  EXPECT_FALSE(PlatDeleteDC(dc));
  EXPECT_EQ(PlatSelectBitmap(dc, bitmap), nullptr);
  EXPECT_EQ(PlatGetSelectedBitmap(dc), nullptr);
  EXPECT_EQ(PlatGetWindowDC(w), dc);
  PlatDeleteBitmap(bitmap);
  PlatDestroyWindow(w);
}

}  // namespace
