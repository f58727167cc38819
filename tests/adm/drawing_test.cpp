// Draw procedures and drawers (pixels in the dialog's window), mouse tracking
// with modifiers, and icons from the resources.
#include "adm_fixture.h"
#include "host/platform/plat_window.h"

namespace admtest {
namespace {

// 0xRRGGBBAA of a pixel of the window's visible image.
uint32_t PixelAt(PlatWindow window, int32_t x, int32_t y) {
  // Without a visible image the result is 0, which has no alpha and so can't pass for kBlack. The
  // coordinates are not checked; callers must keep them inside the window.
  PlatImage image{};
  if (!PlatGetVisibleImage(window, &image)) return 0;
  // The stride is the distance between rows in bytes, and a pixel takes four bytes.
  const uint8_t* p = image.pixels + y * image.stride + x * 4;
  // The bytes are widened before the shift, because a byte promotes to a signed int, which 24
  // places could overflow.
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

constexpr uint32_t kBlack = 0x000000FF;
constexpr uint32_t kRed = 0xFF0000FF;

class DrawingTest : public AdmTest {
 protected:
  // The progress bar at half: a frame round the item, the left half filled.
  static void DrawBar(ADMItemRef, ADMDrawerRef drawer) {
    current->calls.emplace_back("draw", current->host.Depth());
    ADMRect r{};
    current->drawers->GetBoundsRect(drawer, &r);
    current->drawers->SetADMColor(drawer, kADMBlackColor);
    current->drawers->DrawRect(drawer, &r);
    // With item bounds of 100 by 20 the right edge is 50 * 100 / 100 = 50. The fill covers x 1 to
    // 49 of the item, one pixel inside the frame on the left, top and bottom, which is 11 to 59 in
    // the window.
    ADMRect bar{r.left + 1, r.top + 1, 50 * r.right / 100, r.bottom - 1};
    current->drawers->SetADMColor(drawer, kADMHighlightColor);
    current->drawers->FillRect(drawer, &bar);
  }

  // The init lambda can't capture the procedure, so it is stored in the fixture first and read
  // back through current while Create runs. Storing it after Create would install a null
  // procedure.
  ADMDialogRef PaletteWithDrawProc(ADMItemDrawProc proc) {
    drawProc = proc;
    ADMDialogRef palette = CreatePalette(600, [](ADMDialogRef d) -> VLErr {
      // The downcast holds because this helper is a member of DrawingTest, so the running fixture
      // is one.
      current->items->SetDrawProc(current->dialogs->GetItem(d, 21), static_cast<DrawingTest*>(current)->drawProc);
      return kNoErr;
    });
    // Invalidate marks the window and Update paints it at once, so the pixels are ready when the
    // helper returns.
    dialogs->Invalidate(palette);
    dialogs->Update(palette);
    return palette;
  }

  // Read during Create, so it has to be set before.
  ADMItemDrawProc drawProc = nullptr;
};

// The drawer works in the item's own coordinates, and the probes check the shift to (10, 200) in
// the window. They sit on both sides of the borders, where an error of one pixel would show.
TEST_F(DrawingTest, UserItemDrawsIntoItsPartOfTheWindow) {
  ADMDialogRef palette = PaletteWithDrawProc(DrawBar);
  // This palette's init installs no recording procedures, so the single record is the paint
  // itself.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_GT(calls[0].depth, 0);
  PlatWindow window = dialogs->GetWindowRef(palette);
  const uint32_t highlight = vlhost::adm::ColourValue(kADMHighlightColor);
  const uint32_t background = vlhost::adm::ColourValue(kADMBackgroundColor);
  // The item spans (10, 200) to (110, 220) of the window.
  struct Probe {
    // Window coordinates. Right and bottom edges are exclusive: (109, 219) is the last pixel of
    // the item, and x 60 is the first one the half-filled bar leaves empty.
    int32_t x, y;
    uint32_t want;
  } probes[] = {
      {10, 200, kBlack},       {109, 219, kBlack},      {60, 200, kBlack},  // the frame
      {11, 201, highlight},    {59, 210, highlight},                        // the filled half
      {60, 210, background},   {108, 218, background},                      // the empty half
      {9, 210, background},    {110, 210, background},  {50, 199, background},  // outside
  };
  for (const auto& p : probes)
    EXPECT_EQ(PixelAt(window, p.x, p.y), p.want) << "at " << p.x << "," << p.y;
}

// A draw procedure may use any coordinates, but what it paints must stay within its item. The
// inner corners turn black and the pixels diagonally next to them keep the background.
TEST_F(DrawingTest, DrawingIsClippedToTheItem) {
  ADMDialogRef palette = PaletteWithDrawProc([](ADMItemRef, ADMDrawerRef drawer) {
    const ADMRect huge{-500, -500, 5000, 5000};
    current->drawers->SetADMColor(drawer, kADMBlackColor);
    current->drawers->FillRect(drawer, &huge);
    // The diagonal passes through (-1, -1) of the item, which is window pixel (9, 199), so the
    // probe there tests the clipping of lines as well as of the fill.
    const ADMPoint a{-100, -100}, b{300, 300};
    current->drawers->DrawLine(drawer, &a, &b);
  });
  PlatWindow window = dialogs->GetWindowRef(palette);
  EXPECT_EQ(PixelAt(window, 10, 200), kBlack);
  EXPECT_EQ(PixelAt(window, 109, 219), kBlack);
  EXPECT_EQ(PixelAt(window, 9, 199), vlhost::adm::ColourValue(kADMBackgroundColor));
  EXPECT_EQ(PixelAt(window, 110, 220), vlhost::adm::ColourValue(kADMBackgroundColor));
}

// Two things are checked: a picture's transparent pixels let the background through, and text
// starts where it is placed, at x 30 of the item and so x 40 of the window.
TEST_F(DrawingTest, PicturesAndTextLandInTheItem) {
  ADMDialogRef palette = PaletteWithDrawProc([](ADMItemRef, ADMDrawerRef drawer) {
    const ADMPoint corner{0, 0}, text{30, 2};
    current->drawers->DrawPicture(drawer, 700, &corner);
    // An unknown id must neither fail nor disturb the drawing that follows.
    current->drawers->DrawPicture(drawer, 9999, &corner);  // missing: nothing
    current->drawers->SetADMColor(drawer, kADMBlackColor);
    current->drawers->DrawText(drawer, "Proceeding...", &text);
  });
  PlatWindow window = dialogs->GetWindowRef(palette);
  const uint32_t background = vlhost::adm::ColourValue(kADMBackgroundColor);
  EXPECT_EQ(PixelAt(window, 11, 200), kRed);
  EXPECT_EQ(PixelAt(window, 10, 200), background);  // the picture's clear corner
  // Counts pixels that differ from the background instead of comparing letter shapes, so the test
  // doesn't depend on how the font is rendered.
  int inked = 0;
  for (int32_t y = 200; y < 220; y++)
    for (int32_t x = 40; x < 110; x++) inked += PixelAt(window, x, y) != background;
  EXPECT_GT(inked, 20);
  // The row directly above the item must stay untouched by picture and text.
  for (int32_t x = 0; x < 206; x++) EXPECT_EQ(PixelAt(window, x, 199), background);  // above the item
}

// Once a dialog has its own draw procedure, the manager no longer fills the background. The
// procedure here draws nothing, so the window keeps its initial black.
TEST_F(DrawingTest, TheDialogDrawProcReplacesTheBackground) {
  static ADMRect seen;
  ADMDialogRef viewer = dialogs->Create(host.Self(), "Viewer", 601, kADMResizingFloatingDialogStyle,
                                        [](ADMDialogRef d) -> VLErr {
                                          current->dialogs->SetDrawProc(d, [](ADMDialogRef, ADMDrawerRef drawer) {
                                            current->drawers->GetBoundsRect(drawer, &seen);
                                          });
                                          return kNoErr;
                                        },
                                        nullptr);
  PlatWindow window = dialogs->GetWindowRef(viewer);
  // Paints what creation left invalid, without the explicit Invalidate and Update the other tests
  // use.
  PlatPaintInvalidWindows();
  EXPECT_EQ(seen.right, 100);
  EXPECT_EQ(seen.bottom, 100);
  EXPECT_EQ(PixelAt(window, 50, 50), kBlack);  // untouched: the window starts black
}

// One event as it is handed to Track, with the answers the tracker should give about its
// modifiers.
struct TrackCase {
  int32_t action;
  ADMPoint point;
  int32_t modifiers;
  bool zoom, pan, doubleClick;
};

// The third row lies outside the viewer, with a negative coordinate, and must arrive unclamped as
// during a drag that leaves the window. The last row combines two modifiers, which must be
// reported separately.
const TrackCase kTracks[] = {
    {kADMButtonDownAction, {10, 20}, 0, false, false, false},
    {kADMMouseMovedDownAction, {30, 40}, kADMZoomModifier, true, false, false},
    {kADMMouseMovedDownAction, {-5, 400}, kADMPanModifier, false, true, false},
    {kADMButtonUpAction, {3, 4}, kADMZoomModifier | kADMDoubleClickModifier, true, false, true},
};

TEST_F(AdmTest, TrackProcSeesActionPointAndModifiers) {
  struct Seen {
    int32_t action;
    ADMPoint point;
    bool zoom, pan, doubleClick;
    int depth;
  };
  // Static because the track procedure can't capture. The vector is cleared at the start, since
  // its contents would survive a repeated run of the test in the same process.
  static std::vector<Seen> seen;
  static ADMTrackerRef lastTracker;
  seen.clear();
  ADMDialogRef viewer = dialogs->Create(
      host.Self(), "Viewer", 601, kADMResizingFloatingDialogStyle,
      [](ADMDialogRef d) -> VLErr {
        current->dialogs->SetTrackProc(d, [](ADMDialogRef dd, ADMTrackerRef t) -> ADMBoolean {
          // The point starts empty here and is filled by GetPoint below, which writes through a
          // pointer.
          Seen s{current->trackers->GetAction(t), {}, current->trackers->TestModifier(t, kADMZoomModifier) != 0,
                 current->trackers->TestModifier(t, kADMPanModifier) != 0,
                 current->trackers->TestModifier(t, kADMDoubleClickModifier) != 0, current->host.Depth()};
          current->trackers->GetPoint(t, &s.point);
          seen.push_back(s);
          // Kept beyond the event on purpose, to show below that the handle is then refused.
          lastTracker = t;
          return current->dialogs->DefaultTrack(dd, t);
        });
        return kNoErr;
      },
      nullptr);
  // The procedure passes on the result of DefaultTrack, and Track has to report each of these
  // events as handled.
  for (const auto& c : kTracks) ASSERT_TRUE(dm.Track(viewer, c.action, c.point, c.modifiers));
  ASSERT_EQ(seen.size(), std::size(kTracks));
  for (size_t i = 0; i < seen.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].action, kTracks[i].action);
    EXPECT_EQ(seen[i].point.h, kTracks[i].point.h);
    EXPECT_EQ(seen[i].point.v, kTracks[i].point.v);
    EXPECT_EQ(seen[i].zoom, kTracks[i].zoom);
    EXPECT_EQ(seen[i].pan, kTracks[i].pan);
    EXPECT_EQ(seen[i].doubleClick, kTracks[i].doubleClick);
    EXPECT_GT(seen[i].depth, 0);
  }
  // A tracker lives for its event only.
  EXPECT_EQ(trackers->GetAction(lastTracker), 0);
  dialogs->Show(viewer, false);
  // A hidden dialog takes no mouse events, even from a viewer that accepted them a moment ago.
  EXPECT_FALSE(dm.Track(viewer, kADMButtonDownAction, {1, 1}, 0));
}

// An icon is a handle to a picture resource. An unknown id gives null, and a live handle of
// another kind, here a dialog, is not taken for an icon.
TEST_F(AdmTest, IconsComeFromPictureResources) {
  ADMIconRef icon = icons->GetFromResource(host.Self(), 701);
  ASSERT_NE(icon, nullptr);
  const vlhost::rsrc::Image* image = dm.IconImage(icon);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 4);
  EXPECT_EQ(image->Pixel(1, 0), 0x00FF00FFu);
  EXPECT_EQ(icons->GetFromResource(host.Self(), 12345), nullptr);
  EXPECT_EQ(dm.IconImage(reinterpret_cast<ADMIconRef>(CreatePalette())), nullptr);
}

}  // namespace
}  // namespace admtest
