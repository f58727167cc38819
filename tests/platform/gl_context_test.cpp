// The GL binding: pixel formats, contexts on windows and bitmaps, what a swap
// puts in the visible image and a release in the bitmap bits, the
// accumulation buffer, and the rules of making a context current.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "gl_scene.h"

namespace {

using platscene::kClear;
using platscene::kShape;
using platscene::Matches;

// Tests the GL binding from choosing a pixel format to reading back what was drawn. The fixture
// makes windows, memory device contexts and contexts, records their handles, and releases them
// after each test. Most tests take a device context, give it a format and a current context, draw,
// and then compare pixels: a window's visible image changes on a swap, a bitmap's bits on a swap
// or when the context is released. The others check the format list and what happens when a
// current object is refused, resized, replaced or deleted.
const uint8_t* VisiblePixel(const PlatImage& image, int x, int y) {
  return image.pixels + y * image.stride + x * 4;
}

class GL : public testing::Test {
 protected:
  // The order matters. Nothing may stay current while its parts go away, and the device contexts
  // go before the bitmaps because a bitmap that is still selected is not deleted.
  void TearDown() override {
    PlatMakeCurrent(nullptr, nullptr);
    for (PlatGLContext c : contexts) PlatDeleteContext(c);
    for (PlatDC dc : memoryDCs) PlatDeleteDC(dc);
    for (PlatBitmap b : bitmaps) PlatDeleteBitmap(b);
    for (PlatWindow w : windows) PlatDestroyWindow(w);
  }
  PlatWindow Window(int32_t width, int32_t height) {
    windows.push_back(PlatCreateWindow(nullptr, width, height));
    return windows.back();
  }
  // A memory device context holding a new bitmap.
  PlatDC BitmapDC(int32_t width, int32_t height, PlatBitmap* bitmap) {
    // The height is passed on with its sign, so a negative one gives a top-down bitmap. Both
    // handles are recorded for TearDown, and the caller need not delete them.
    memoryDCs.push_back(PlatCreateMemoryDC());
    bitmaps.push_back(PlatCreateBitmap(width, height, 24, nullptr));
    PlatSelectBitmap(memoryDCs.back(), bitmaps.back());
    if (bitmap) *bitmap = bitmaps.back();
    return memoryDCs.back();
  }
  // Leaves the new context current on dc, so a test can issue GL calls straight away. A failure
  // returns null and records nothing.
  PlatGLContext Context(PlatDC dc) {
    PlatGLContext c = platscene::MakeContextOn(dc);
    if (c) contexts.push_back(c);
    return c;
  }
  std::vector<PlatWindow> windows;
  std::vector<PlatDC> memoryDCs;
  std::vector<PlatBitmap> bitmaps;
  std::vector<PlatGLContext> contexts;
};

TEST_F(GL, TheViewersRequestGetsDepth24Stencil8AndAccumulation16OnAWindow) {
  PlatDC dc = PlatGetWindowDC(Window(8, 8));
  PlatPixelFormat request = platscene::ViewerRequest(false);
  // The match need not be exact: the request asks for 32 depth bits and 4 stencil bits, and the
  // format found has 24 and 8.
  int32_t index = PlatChoosePixelFormat(dc, &request);
  ASSERT_GT(index, 0);
  PlatPixelFormat f;
  ASSERT_GT(PlatDescribePixelFormat(dc, index, &f), 0);
  EXPECT_EQ(f.flags, PLAT_PF_DRAW_TO_WINDOW | PLAT_PF_SUPPORT_GL | PLAT_PF_DOUBLEBUFFER);
  EXPECT_EQ(f.pixelType, PLAT_PIXEL_RGBA);
  EXPECT_EQ(f.colorBits, 24);
  EXPECT_EQ(f.alphaBits, 8);
  EXPECT_EQ(f.depthBits, 24);
  EXPECT_EQ(f.stencilBits, 8);
  EXPECT_EQ(f.accumBits, 64);
  EXPECT_EQ(f.accumRedBits, 16);
  EXPECT_EQ(f.accumAlphaBits, 16);
}

TEST_F(GL, RequestsThatNoFormatSuitsChooseNothing) {
  PlatDC windowDC = PlatGetWindowDC(Window(8, 8));
  PlatDC bitmapDC = BitmapDC(8, 8, nullptr);
  // Each request differs from a working one in a single respect: the pixel type, the missing GL
  // flag, or the kind of surface it is meant for.
  PlatPixelFormat index = platscene::ViewerRequest(false);
  index.pixelType = PLAT_PIXEL_INDEX;
  PlatPixelFormat noGL = platscene::ViewerRequest(false);
  noGL.flags &= ~PLAT_PF_SUPPORT_GL;
  PlatPixelFormat forBitmap = platscene::ViewerRequest(true);
  PlatPixelFormat forWindow = platscene::ViewerRequest(false);
  EXPECT_EQ(PlatChoosePixelFormat(windowDC, &index), 0);
  EXPECT_EQ(PlatChoosePixelFormat(windowDC, &noGL), 0);
  EXPECT_EQ(PlatChoosePixelFormat(windowDC, &forBitmap), 0);
  EXPECT_EQ(PlatChoosePixelFormat(bitmapDC, &forWindow), 0);
  EXPECT_EQ(PlatChoosePixelFormat(windowDC, nullptr), 0);
  int32_t bitmapFormat = PlatChoosePixelFormat(bitmapDC, &forBitmap);
  ASSERT_GT(bitmapFormat, 0);
  EXPECT_FALSE(PlatSetPixelFormat(windowDC, bitmapFormat)) << "a bitmap format on a window";
}

// Every format describes what a context made for it really has.
TEST_F(GL, EveryFormatGivesTheBitsItDescribes) {
  PlatDC probe = PlatGetWindowDC(Window(4, 4));
  // With a null description the call still returns the number of formats. Valid indexes run from 1
  // to that count, which leaves 0 free to mean failure.
  int32_t count = PlatDescribePixelFormat(probe, 1, nullptr);
  ASSERT_GT(count, 0);
  for (int32_t i = 1; i <= count; i++) {
    PlatPixelFormat f;
    PlatDescribePixelFormat(probe, i, &f);
    // The format's flags decide the surface it is tried on. Each round needs a fresh one because a
    // device context's pixel format cannot be changed once set.
    PlatDC dc = (f.flags & PLAT_PF_DRAW_TO_WINDOW) ? PlatGetWindowDC(Window(4, 4))
                                                   : BitmapDC(4, 4, nullptr);
    ASSERT_TRUE(PlatSetPixelFormat(dc, i)) << PlatGetLastError();
    PlatGLContext c = PlatCreateContext(dc);
    ASSERT_NE(c, nullptr);
    contexts.push_back(c);
    ASSERT_TRUE(PlatMakeCurrent(dc, c)) << PlatGetLastError();
    GLint depth, stencil, accumRed, accumAlpha, alpha, red;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_ACCUM_RED_BITS, &accumRed);
    glGetIntegerv(GL_ACCUM_ALPHA_BITS, &accumAlpha);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    glGetIntegerv(GL_RED_BITS, &red);
    EXPECT_EQ(depth, f.depthBits) << "format " << i;
    EXPECT_EQ(stencil, f.stencilBits) << "format " << i;
    EXPECT_EQ(accumRed, f.accumRedBits) << "format " << i;
    EXPECT_EQ(accumAlpha, f.accumAlphaBits) << "format " << i;
    EXPECT_EQ(alpha, f.alphaBits) << "format " << i;
    // The colour bits are the sum of red, green and blue without alpha, so 8 red bits stand for
    // 24.
    EXPECT_EQ(red * 3, f.colorBits) << "format " << i;
  }
  EXPECT_EQ(PlatDescribePixelFormat(probe, count + 1, nullptr), 0);
  EXPECT_EQ(PlatDescribePixelFormat(probe, 0, nullptr), 0);
}

TEST_F(GL, APixelFormatIsSetOnce) {
  PlatDC dc = PlatGetWindowDC(Window(8, 8));
  PlatPixelFormat request = platscene::ViewerRequest(false);
  int32_t index = PlatChoosePixelFormat(dc, &request);
  EXPECT_EQ(PlatGetPixelFormat(dc), 0);
  EXPECT_TRUE(PlatSetPixelFormat(dc, index));
  EXPECT_TRUE(PlatSetPixelFormat(dc, index)) << "re-creating a context sets it again";
  // Picks an index that is sure to differ from the one already set; the refusal must leave the
  // first choice in place.
  EXPECT_FALSE(PlatSetPixelFormat(dc, index == 1 ? 2 : 1));
  EXPECT_EQ(PlatGetPixelFormat(dc), index);
  PlatDC fresh = PlatGetWindowDC(Window(8, 8));
  EXPECT_EQ(PlatCreateContext(fresh), nullptr) << "no context without a pixel format";
}

TEST_F(GL, AWindowShowsTheDrawingOnlyAfterTheSwapTopRowFirst) {
  PlatWindow w = Window(64, 48);
  PlatDC dc = PlatGetWindowDC(w);
  ASSERT_NE(Context(dc), nullptr) << PlatGetLastError();
  platscene::DrawCornerTriangle();
  PlatImage image;
  PlatGetVisibleImage(w, &image);
  EXPECT_TRUE(Matches(VisiblePixel(image, 2, 2), {0, 0, 0})) << "drawn into the back buffer";
  ASSERT_TRUE(PlatSwapBuffers(dc));
  // The image is fetched again after the swap, so the checks below do not depend on whether the
  // earlier description is still valid.
  PlatGetVisibleImage(w, &image);
  EXPECT_TRUE(Matches(VisiblePixel(image, 2, 2), kShape)) << "top-left corner";
  EXPECT_TRUE(Matches(VisiblePixel(image, 61, 2), kClear)) << "top-right corner";
  EXPECT_TRUE(Matches(VisiblePixel(image, 2, 45), kClear)) << "bottom-left corner";
  EXPECT_TRUE(Matches(VisiblePixel(image, 61, 45), kClear)) << "bottom-right corner";
  // The triangle's corners fall at pixels (0, 0), (32, 0) and (0, 24), so a point is inside when
  // x/32 + y/24 is below 1. Here 10/32 + 8/24 is about 0.65, while (28, 20) below gives about
  // 1.71.
  EXPECT_TRUE(Matches(VisiblePixel(image, 10, 8), kShape)) << "inside the triangle";
  EXPECT_TRUE(Matches(VisiblePixel(image, 28, 20), kClear)) << "beyond its long side";
}

// The user pointer is the counter handed over with PlatSetPresentProc, so that variable must
// outlive the window's last swap in the test.
void CountPresent(PlatWindow, void* user) { ++*static_cast<int*>(user); }

TEST_F(GL, ASwapPresentsTheWindow) {
  int presents = 0;
  PlatWindow w = Window(16, 16);
  PlatSetPresentProc(w, CountPresent, &presents);
  ASSERT_NE(Context(PlatGetWindowDC(w)), nullptr);
  PlatSwapBuffers(PlatGetWindowDC(w));
  EXPECT_EQ(presents, 1);
}

struct BitmapCase {
  int32_t width, height;  // height < 0: rows top down
};

class GLBitmap : public GL, public testing::WithParamInterface<BitmapCase> {};

TEST_P(GLBitmap, DrawingReachesReadPixelsAndOnReleaseTheBitsInBitmapOrder) {
  PlatBitmap bitmap;
  PlatDC dc = BitmapDC(GetParam().width, GetParam().height, &bitmap);
  PlatGLContext c = Context(dc);
  ASSERT_NE(c, nullptr) << PlatGetLastError();
  PlatBitmapInfo info;
  PlatGetBitmapInfo(bitmap, &info);
  int32_t w = info.width, h = info.height;
  platscene::DrawCornerTriangle();
  std::vector<uint8_t> read((size_t)w * h * 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
  // glReadPixels delivers the bottom row first, so the row is flipped: with h = 20, the second row
  // from the top is row 18 of the buffer.
  auto readAt = [&](int x, int yFromTop) { return &read[((h - 1 - yFromTop) * w + x) * 4]; };
  EXPECT_TRUE(Matches(readAt(1, 1), kShape));
  EXPECT_TRUE(Matches(readAt(w - 2, 1), kClear));
  EXPECT_TRUE(Matches(readAt(1, h - 2), kClear));

  // Releasing the context is the step that brings the drawing into the bitmap's bits, so they are
  // examined only after it.
  ASSERT_TRUE(PlatMakeCurrent(nullptr, nullptr));
  // Finds a pixel by its distance from the top in either row order and turns it into RGBA order
  // for Matches. For pixel (1, 1) of the 37 by 20 bitmap the row is 18 and the offset 18 * 112 + 3
  // = 2019; stored top down, the row is 1 and the offset 115.
  auto bitsAt = [&](int x, int yFromTop) -> std::vector<uint8_t> {
    int row = info.topDown ? yFromTop : h - 1 - yFromTop;
    const uint8_t* p = info.bits + row * info.stride + x * 3;
    return {p[2], p[1], p[0], 255};  // stored blue, green, red
  };
  EXPECT_TRUE(Matches(bitsAt(1, 1).data(), kShape));
  EXPECT_TRUE(Matches(bitsAt(w - 2, 1).data(), kClear));
  EXPECT_TRUE(Matches(bitsAt(1, h - 2).data(), kClear));
  // In a row of 37 pixels this one sits at bytes 108 to 110, just before the padding byte, so a
  // wrong stride or row length shows up here.
  EXPECT_TRUE(Matches(bitsAt(w - 1, h - 1).data(), kClear)) << "the last pixel of the last row";
}

// 37 pixels make rows of 111 bytes padded to 112.
INSTANTIATE_TEST_SUITE_P(Orders, GLBitmap,
                         testing::Values(BitmapCase{37, 20}, BitmapCase{37, -20},
                                         BitmapCase{64, 32}));

TEST_F(GL, ASwapOnAMemoryDeviceContextWritesTheBitsWhileTheContextStaysCurrent) {
  PlatBitmap bitmap;
  PlatDC dc = BitmapDC(16, 16, &bitmap);
  PlatGLContext c = Context(dc);
  ASSERT_NE(c, nullptr);
  platscene::DrawCornerTriangle();
  PlatBitmapInfo info;
  PlatGetBitmapInfo(bitmap, &info);
  // Row 0 is the bottom row of this bitmap, and pixel 15 starts at byte 45 with its blue value.
  // The triangle covers only the top-left part, so the clear colour is expected here.
  const uint8_t* bottomRight = info.bits + 0 * info.stride + 15 * 3;  // rows bottom up
  EXPECT_EQ(bottomRight[0], 0) << "nothing reaches the bits before the swap";
  ASSERT_TRUE(PlatSwapBuffers(dc));
  EXPECT_EQ(bottomRight[0], kClear.b);
  // Unlike the release in the bitmap test above, the swap updates the bits without ending the
  // binding.
  EXPECT_EQ(PlatGetCurrentContext(), c);
}

TEST_F(GL, AccumulationReturnsHalfIntensityAtWeightOneHalf) {
  PlatDC dc = BitmapDC(8, 8, nullptr);
  ASSERT_NE(Context(dc), nullptr);
  GLint accumBits = 0;
  glGetIntegerv(GL_ACCUM_GREEN_BITS, &accumBits);
  EXPECT_EQ(accumBits, 16);
  glClearColor(1.0f, 0.8f, 0.4f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glAccum(GL_LOAD, 0.5f);
  // Clearing to black between load and return ensures that what is read back came from the
  // accumulation buffer and not from the earlier clear.
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glAccum(GL_RETURN, 1.0f);
  // And the averaging the antialiasing passes make: (white + black) / 2.
  uint8_t half[4];
  glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, half);
  // Half of 1.0, 0.8 and 0.4 on a scale of 255 is 127.5, 102 and 51; the tolerance in Matches
  // absorbs the rounding of the first.
  EXPECT_TRUE(Matches(half, {128, 102, 51})) << (int)half[0] << " " << (int)half[1] << " "
                                              << (int)half[2];
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glAccum(GL_LOAD, 0.5f);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // GL_LOAD replaces the accumulated values while GL_ACCUM adds to them, so the sum is 0.5 * white
  // + 0.5 * black, or 127.5 per channel.
  glAccum(GL_ACCUM, 0.5f);
  glAccum(GL_RETURN, 1.0f);
  glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, half);
  EXPECT_TRUE(Matches(half, {128, 128, 128}));
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(GL, MakeCurrentRefusesWhatCannotBeDrawnAndThenLeavesNoContextCurrent) {
  PlatDC good = PlatGetWindowDC(Window(8, 8));
  PlatGLContext c = Context(good);
  ASSERT_NE(c, nullptr);
  PlatDC otherFormat = PlatGetWindowDC(Window(8, 8));
  // Format 1 has to differ from the one chosen for the good window, or this case would not be a
  // mismatch.
  PlatSetPixelFormat(otherFormat, 1);
  PlatWindow empty = Window(0, 5);
  PlatDC emptyDC = PlatGetWindowDC(empty);
  // Sharing the good window's format leaves the zero width as the only reason for refusal.
  PlatSetPixelFormat(emptyDC, PlatGetPixelFormat(good));
  // Nothing is selected into this device context, so it still holds the stock bitmap. A context
  // can be created for it but not made current.
  PlatDC stockDC = PlatCreateMemoryDC();
  memoryDCs.push_back(stockDC);
  PlatPixelFormat bitmapRequest = platscene::ViewerRequest(true);
  PlatSetPixelFormat(stockDC, PlatChoosePixelFormat(stockDC, &bitmapRequest));
  PlatGLContext bitmapContext = PlatCreateContext(stockDC);
  contexts.push_back(bitmapContext);
  struct Refused {
    PlatDC dc;
    PlatGLContext context;
    const char* why;
  } cases[] = {
      {otherFormat, c, "another pixel format"},
      {emptyDC, c, "no pixels"},
      {stockDC, bitmapContext, "no bitmap"},
      {reinterpret_cast<PlatDC>(987654321), c, "not a device context"},
      {good, reinterpret_cast<PlatGLContext>(987654321), "not a GL context"},
  };
  for (const Refused& r : cases) {
    // Every round starts from a working binding, which shows that the refused call itself clears
    // it and does not fall back to the previous context.
    ASSERT_TRUE(PlatMakeCurrent(good, c));
    EXPECT_FALSE(PlatMakeCurrent(r.dc, r.context)) << r.why;
    // The text in why is also a required part of the error message, so rewording either one means
    // changing both.
    EXPECT_NE(std::string(PlatGetLastError()).find(r.why), std::string::npos)
        << PlatGetLastError();
    EXPECT_EQ(PlatGetCurrentContext(), nullptr) << r.why;
    EXPECT_EQ(PlatGetCurrentDC(), nullptr) << r.why;
  }
}

TEST_F(GL, AResizeWhileCurrentMovesTheContextToTheNewBuffer) {
  PlatWindow w = Window(32, 32);
  PlatDC dc = PlatGetWindowDC(w);
  PlatGLContext c = Context(dc);
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(PlatSetWindowSize(w, 64, 40));
  EXPECT_EQ(PlatGetCurrentContext(), c);
  // glClear is not limited by the viewport, so it fills the whole new buffer even if the viewport
  // still has the old size. Pixel (63, 39) lies outside the former 32 by 32 area.
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  PlatSwapBuffers(dc);
  PlatImage image;
  PlatGetVisibleImage(w, &image);
  EXPECT_TRUE(Matches(VisiblePixel(image, 0, 0), {0, 255, 0}));
  EXPECT_TRUE(Matches(VisiblePixel(image, 63, 39), {0, 255, 0}));
  // The owner re-creates the context to get the new size as its viewport.
  PlatDeleteContext(c);
  // The handle was deleted by hand just above, so it is dropped from the list before TearDown
  // would delete it again.
  contexts.clear();
  ASSERT_NE(Context(dc), nullptr);
  GLint viewport[4];
  // A context takes its initial viewport from the surface it is first made current on, hence 64 by
  // 40 here.
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 64);
  EXPECT_EQ(viewport[3], 40);
}

TEST_F(GL, SelectingAnotherBitmapWhileCurrentKeepsTheDrawingInTheOldOne) {
  PlatBitmap first;
  PlatDC dc = BitmapDC(8, 8, &first);
  ASSERT_NE(Context(dc), nullptr);
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  bitmaps.push_back(PlatCreateBitmap(4, 4, 24, nullptr));
  PlatBitmap second = bitmaps.back();
  // Selecting another bitmap first stores the finished drawing in the old one, even though there
  // was no swap or release.
  EXPECT_EQ(PlatSelectBitmap(dc, second), first);
  PlatBitmapInfo info;
  PlatGetBitmapInfo(first, &info);
  EXPECT_EQ(info.bits[2], 255) << "red of the first bitmap's first pixel";
  EXPECT_NE(PlatGetCurrentContext(), nullptr);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Code that draws after such a change must set the viewport itself: the new surface is 4 pixels
  // wide, but the viewport still says 8.
  EXPECT_EQ(viewport[2], 8) << "the viewport stays; the surface is new";
  PlatSelectBitmap(dc, first);
}

TEST_F(GL, DeletingOrDestroyingWhatIsCurrentLeavesNothingCurrent) {
  PlatWindow w = Window(8, 8);
  PlatGLContext c = Context(PlatGetWindowDC(w));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(PlatDeleteContext(c));
  contexts.clear();
  EXPECT_EQ(PlatGetCurrentContext(), nullptr);
  EXPECT_FALSE(PlatDeleteContext(c));

  c = Context(PlatGetWindowDC(w));
  ASSERT_NE(c, nullptr);
  // Destroying the window ends the binding but not the context, whose handle stays recorded for
  // TearDown.
  PlatDestroyWindow(w);
  EXPECT_EQ(PlatGetCurrentContext(), nullptr);
  EXPECT_EQ(PlatGetCurrentDC(), nullptr);

  // This device context is kept out of memoryDCs because the test deletes it itself.
  PlatDC dc = PlatCreateMemoryDC();
  bitmaps.push_back(PlatCreateBitmap(4, 4, 24, nullptr));
  PlatSelectBitmap(dc, bitmaps.back());
  PlatGLContext b = Context(dc);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(PlatDeleteDC(dc));
  EXPECT_EQ(PlatGetCurrentContext(), nullptr);
}

}  // namespace
