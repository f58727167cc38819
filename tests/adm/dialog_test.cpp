// Palettes from templates: the items' initial states, the init procedure,
// showing and hiding, bounds and windows, docking, and destruction with the
// handles it leaves stale.
#include <cmath>

#include "adm_fixture.h"
#include "host/platform/plat_window.h"

namespace admtest {
namespace {

using vlhost::rsrc::ItemKind;

// The value column depends on the kind: the number of an edit or slider, 1 or 0 for a button that
// can be on, and the selected position for a plain popup. Item 13 has value 1 because entry 1 is
// selected, while item 16 has the number 90 although its selected entry is also 1.
struct InitialState {
  int32_t id;
  ItemKind kind;
  const char* text;
  double value;
  bool enabled, visible;
  // 0 where the item shows no picture.
  int32_t picture;
  // -1 where no entry is selected, which also holds for the empty list box.
  int32_t selectedEntry;
  size_t entries;
};

// What the template and its resources give every kind of item.
const InitialState kInitial[] = {
    {1, ItemKind::Button, "Press me", 0, true, true, 0, -1, 0},
    {2, ItemKind::DefaultButton, "OK", 0, true, true, 0, -1, 0},
    {3, ItemKind::StaticText, "Label", 0, true, true, 0, -1, 0},
    {4, ItemKind::PictureStatic, "", 0, true, true, 700, -1, 0},
    {7, ItemKind::PictureRadioButton, "", 0, true, true, 700, -1, 0},
    {8, ItemKind::PictureRadioButton, "", 1, true, true, 701, -1, 0},  // on: its "on" picture
    {9, ItemKind::PictureCheckBox, "", 0, true, true, 700, -1, 0},
    {10, ItemKind::CheckBox, "Check", 1, true, true, 0, -1, 0},
    {11, ItemKind::RadioButton, "Radio A", 1, true, true, 0, -1, 0},
    {12, ItemKind::RadioButton, "Radio B", 0, true, true, 0, -1, 0},
    {13, ItemKind::PopupList, "", 1, true, true, 0, 1, 4},
    {14, ItemKind::PopupMenu, "", 0, true, true, 0, 0, 2},
    {15, ItemKind::SpinEdit, "128", 128, true, true, 0, -1, 0},
    {16, ItemKind::SpinEditPopup, "90\xC2\xB0", 90, true, true, 0, 1, 3},  // the entry "90"
    {17, ItemKind::TextEdit, "1", 1, true, true, 0, -1, 0},
    {18, ItemKind::TextEdit, "free text", 0, true, true, 0, -1, 0},
    {19, ItemKind::Slider, "26", 26, true, true, 0, -1, 0},
    {20, ItemKind::ListBox, "", 0, true, true, 0, -1, 0},
    {21, ItemKind::User, "", 0, true, true, 0, -1, 0},
    {22, ItemKind::Frame, "Group", 0, true, true, 0, -1, 0},
    {23, ItemKind::Button, "Press me", 0, false, true, 0, -1, 0},
    {24, ItemKind::StaticText, "Label", 0, true, false, 0, -1, 0},
};

// Items 5 and 6 have no row in the table, so their initial state is not checked here.
TEST_F(AdmTest, PaletteItemsStartAsTheirTemplateSays) {
  ADMDialogRef palette = CreatePalette();
  ASSERT_NE(palette, nullptr);
  for (const auto& want : kInitial) {
    SCOPED_TRACE("item " + std::to_string(want.id));
    auto state = dm.Inspect(ItemOf(palette, want.id));
    // Stops the test here, because the lines below dereference the result.
    ASSERT_TRUE(state);
    EXPECT_EQ(state->kind, want.kind);
    EXPECT_EQ(state->text, want.text);
    // An exact comparison of doubles works because the values in the table are whole numbers.
    EXPECT_EQ(state->value, want.value);
    EXPECT_EQ(state->enabled, want.enabled);
    EXPECT_EQ(state->visible, want.visible);
    EXPECT_EQ(state->picture, want.picture);
    EXPECT_EQ(state->selectedEntry, want.selectedEntry);
    EXPECT_EQ(state->entries.size(), want.entries);
    // The plug-in's view through the item suite agrees.
    char text[64];
    items->GetText(ItemOf(palette, want.id), text, sizeof text);
    EXPECT_STREQ(text, want.text);
    EXPECT_EQ(items->GetIntValue(ItemOf(palette, want.id)), (int32_t)std::lround(want.value));
  }
  EXPECT_EQ(dm.Dialog(palette)->title, "Every Kind");
}

// Creation makes two calls into the plug-in, in a fixed order: init, then the show notification.
// Each sees a depth above 0, and the depth is back at 0 once Create has returned, so both entries
// were closed again.
TEST_F(AdmTest, InitRunsAsAnEntryAndThePaletteIsShownAfterIt) {
  ADMDialogRef palette = CreatePalette();
  // Guards the indexing below; a third record would also mean an extra notification.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].what, "init");
  EXPECT_GT(calls[0].depth, 0);
  // Shown once init has returned, with the show notification.
  EXPECT_EQ(calls[1].what, "dialog");
  EXPECT_EQ(calls[1].notifier, kADMShowWindowNotifier);
  EXPECT_GT(calls[1].depth, 0);
  EXPECT_TRUE(dialogs->IsVisible(palette));
  EXPECT_TRUE(PlatIsWindowVisible(dialogs->GetWindowRef(palette)));
  EXPECT_EQ(host.Depth(), 0);
}

// Creation shows a palette by default, so init needs a way to prevent it. Three cases are tried:
// an explicit hide, a dock code that keeps the palette hidden (0x40202), and one that leaves it
// shown (0x50101).
TEST_F(AdmTest, InitThatHidesOrDocksHiddenKeepsThePaletteHidden) {
  ADMDialogRef hidden = CreatePalette(600, [](ADMDialogRef d) -> VLErr {
    // The lambda must convert to a plain function pointer and so can't capture; it reaches the
    // suites through current.
    current->dialogs->Show(d, false);
    return kNoErr;
  });
  EXPECT_FALSE(dialogs->IsVisible(hidden));
  ADMDialogRef docked = CreatePalette(600, [](ADMDialogRef d) -> VLErr {
    return current->groups->SetDialogGroupInfo(d, "GROUP", 0x40202);
  });
  EXPECT_FALSE(dialogs->IsVisible(docked));
  ADMDialogRef open = CreatePalette(600, [](ADMDialogRef d) -> VLErr {
    return current->groups->SetDialogGroupInfo(d, "GROUP", 0x50101);
  });
  EXPECT_TRUE(dialogs->IsVisible(open));
}

// An error from init has to undo the creation completely: besides the null result, no half-built
// dialog may stay in the manager's list.
TEST_F(AdmTest, FailedInitOrMissingTemplateGivesNoDialog) {
  EXPECT_EQ(CreatePalette(600, [](ADMDialogRef) -> VLErr { return kBadParameterErr; }), nullptr);
  EXPECT_EQ(CreatePalette(999), nullptr);
  EXPECT_TRUE(dm.Dialogs().empty());
}

// Four requests give two notifications. The first Show finds the palette open and the second hide
// finds it closed, so neither reports anything; the real hide and the reopening do.
TEST_F(AdmTest, ShowAndHideNotifyOnlyOnChange) {
  ADMDialogRef palette = CreatePalette();
  // Drops the init and show records of the creation, so the counts below start from zero.
  calls.clear();
  dialogs->Show(palette, true);  // already shown
  dialogs->Show(palette, false);
  dialogs->Show(palette, false);
  EXPECT_FALSE(PlatIsWindowVisible(dialogs->GetWindowRef(palette)));
  // This goes through the manager, as a user's action does, and must notify just as the plug-in's
  // own Show does.
  EXPECT_TRUE(dm.ShowDialog(palette, true));  // the user opens it again
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].notifier, kADMHideWindowNotifier);
  EXPECT_EQ(calls[1].notifier, kADMShowWindowNotifier);
  EXPECT_TRUE(dialogs->IsVisible(palette));
}

// The dock code is not merely stored: showing the palette adds 0x10000 to it (0x40202 becomes
// 0x50202) and hiding takes that away again, while the remaining digits stay as the plug-in set
// them.
TEST_F(AdmTest, DockCodeFollowsVisibility) {
  ADMDialogRef palette = CreatePalette(600, [](ADMDialogRef d) -> VLErr {
    return current->groups->SetDialogGroupInfo(d, "KESTAN-VORLAP3D DLGS", 0x40202);
  });
  // Shorter than the group name on purpose: seven characters and the closing zero fit.
  char group[8];
  int32_t code = 0;
  ASSERT_EQ(groups->GetDialogGroupInfo(palette, group, sizeof group, &code), kNoErr);
  EXPECT_STREQ(group, "KESTAN-");  // cut to the buffer
  EXPECT_EQ(code, 0x40202);
  dialogs->Show(palette, true);
  // A null buffer of size 0 skips the name and asks for the code alone.
  groups->GetDialogGroupInfo(palette, nullptr, 0, &code);
  EXPECT_EQ(code, 0x50202);  // reopens at the next start
  dialogs->Show(palette, false);
  groups->GetDialogGroupInfo(palette, nullptr, 0, &code);
  EXPECT_EQ(code, 0x40202);
}

// Three sizes have to agree: the bounds, which include the frame; the frame window, which has the
// bounds' size; and the inner window, which is smaller by the frame's width and height and matches
// the local rectangle.
TEST_F(AdmTest, BoundsSizeTheFrameAndTheWindowAndNotify) {
  ADMDialogRef palette = CreatePalette();
  PlatWindow window = dialogs->GetWindowRef(palette);
  PlatWindow frame = PlatGetParent(window);
  ASSERT_NE(frame, nullptr);
  int32_t w = 0, h = 0;
  PlatGetWindowSize(window, &w, &h);
  // The template's palette is 212 by 240 with its frame, so the inner window starts smaller than
  // that by the frame.
  EXPECT_EQ(w, 212 - kADMFrameWidth);
  EXPECT_EQ(h, 240 - kADMFrameHeight);
  calls.clear();
  // Left, top, right, bottom: 400 - 100 and 350 - 50 make a frame of 300 by 300, away from the
  // origin so that position and size can't be confused.
  const ADMRect bounds{100, 50, 400, 350};
  dialogs->SetBoundsRect(palette, &bounds);
  ADMRect got{}, local{};
  dialogs->GetBoundsRect(palette, &got);
  dialogs->GetLocalRect(palette, &local);
  EXPECT_EQ(got.left, 100);
  EXPECT_EQ(got.bottom, 350);
  EXPECT_EQ(local.right, 300 - kADMFrameWidth);
  EXPECT_EQ(local.bottom, 300 - kADMFrameHeight);
  PlatGetWindowSize(window, &w, &h);
  EXPECT_EQ(w, local.right);
  EXPECT_EQ(h, local.bottom);
  PlatGetWindowSize(frame, &w, &h);
  EXPECT_EQ(w, 300);
  // One change of bounds gives one notification, although both windows were resized for it.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].notifier, kADMBoundsChangedNotifier);
}

// A size outside the limits is not refused but brought to the nearest limit, width and height
// separately. The request 10 by 5000 gives 64 by 720, and 2000 by 64 gives 960 by 64.
TEST_F(AdmTest, UserResizingKeepsWithinTheLimitsOfResizablePalettesOnly) {
  ADMDialogRef viewer = dialogs->Create(host.Self(), "Viewer", 601, kADMResizingFloatingDialogStyle,
                                        nullptr, nullptr);
  dialogs->SetMinWidth(viewer, 64);
  dialogs->SetMinHeight(viewer, 64);
  dialogs->SetMaxWidth(viewer, 960);
  dialogs->SetMaxHeight(viewer, 720);
  struct Case {
    int32_t w, h, wantW, wantH;
  } cases[] = {{300, 200, 300, 200}, {10, 5000, 64, 720}, {2000, 64, 960, 64}};
  for (const auto& c : cases) {
    ASSERT_TRUE(dm.Resize(viewer, c.w, c.h));
    ADMRect b{};
    dialogs->GetBoundsRect(viewer, &b);
    // The limits apply to the bounds, so the frame counts towards the width and height.
    EXPECT_EQ(b.right - b.left, c.wantW);
    EXPECT_EQ(b.bottom - b.top, c.wantH);
  }
  // The ordinary palette is created with a style that doesn't resize, so the user's request is
  // turned down whatever the size.
  EXPECT_FALSE(dm.Resize(CreatePalette(), 300, 300));
}

// The destroy procedure has to run before the dialog's handle goes stale, because a plug-in may
// want to read the final position there, and it runs as an entry like other callbacks.
TEST_F(AdmTest, DestroyRunsTheDestroyProcWhileTheDialogIsStillReadable) {
  // Static, because the destroy procedure can't capture and needs a place for what it saw.
  static ADMRect seen;
  static int depth;
  ADMDialogRef palette = CreatePalette(600, [](ADMDialogRef d) -> VLErr {
    // The same 212 by 240 size as in the template but at another position, so the 5 and 6 read
    // back later can't come from the template.
    const ADMRect b{5, 6, 217, 246};
    current->dialogs->SetBoundsRect(d, &b);
    current->dialogs->SetDestroyProc(d, [](ADMDialogRef dd) {
      current->dialogs->GetBoundsRect(dd, &seen);
      depth = current->host.Depth();
    });
    return kNoErr;
  });
  // Fetched before the destruction: afterwards the dialog's handle answers null, and the test
  // could no longer ask whether the window itself is gone.
  PlatWindow window = dialogs->GetWindowRef(palette);
  dialogs->Destroy(palette);
  EXPECT_EQ(seen.left, 5);
  EXPECT_EQ(seen.top, 6);
  EXPECT_GT(depth, 0);
  EXPECT_FALSE(PlatIsWindow(window));
  EXPECT_TRUE(dm.Dialogs().empty());
}

// Plug-in code may keep handles longer than the objects live, so the suites must recognise a stale
// one and give a neutral answer: null, 0, -1, false or an error code, depending on the function.
TEST_F(AdmTest, StaleHandlesAreRefused) {
  ADMDialogRef palette = CreatePalette();
  ADMItemRef button = ItemOf(palette, 1);
  ADMListRef list = items->GetList(ItemOf(palette, 13));
  ADMEntryRef entry = lists->IndexEntry(list, 0);
  // Proves that the handles were good before the destruction; otherwise the neutral answers below
  // could come from handles that were null from the start.
  ASSERT_TRUE(button && list && entry);
  dialogs->Destroy(palette);
  // Cleared after the destruction, so that the final check on calls covers the stale handles
  // alone.
  calls.clear();
  // Every call answers nothing and changes nothing; none reaches another object.
  EXPECT_EQ(dialogs->GetItem(palette, 1), nullptr);
  EXPECT_EQ(dialogs->GetWindowRef(palette), nullptr);
  EXPECT_FALSE(dialogs->IsVisible(palette));
  dialogs->Show(palette, true);
  // A second Destroy of the same handle must do nothing.
  dialogs->Destroy(palette);
  EXPECT_EQ(items->GetID(button), 0);
  items->SetText(button, "x");
  items->Notify(button, kADMUserChangedNotifier);
  EXPECT_EQ(items->GetList(button), nullptr);
  EXPECT_EQ(lists->NumberOfEntries(list), 0);
  EXPECT_EQ(lists->InsertEntry(list, 0), nullptr);
  EXPECT_EQ(entries->GetIndex(entry), -1);
  EXPECT_EQ(groups->GetDialogGroupInfo(palette, nullptr, 0, nullptr), kBadParameterErr);
  EXPECT_FALSE(dm.Press(button));
  EXPECT_FALSE(dm.Track(palette, kADMButtonDownAction, {1, 1}, 0));
  EXPECT_TRUE(calls.empty());
  // A handle of one kind is no handle of another.
  ADMDialogRef again = CreatePalette();
  // Both handles are live here, so the refusal rests on their kind: a dialog is not accepted as an
  // item, nor an item as a dialog.
  EXPECT_EQ(dm.Resolve(reinterpret_cast<ADMItemRef>(again)), nullptr);
  EXPECT_EQ(dialogs->GetItem(reinterpret_cast<ADMDialogRef>(ItemOf(again, 1)), 1), nullptr);
}

// The manager is still in the middle of Press when the dialog disappears, so it must not touch the
// item or dialog after the procedure returns. Press still reports success, because the action did
// take place.
TEST_F(AdmTest, ADialogDestroyedByItsOwnNotifyProcIsGoneAfterwards) {
  ADMDialogRef palette = CreatePalette(600, [](ADMDialogRef d) -> VLErr {
    current->items->SetNotifyProc(current->dialogs->GetItem(d, 1), [](ADMItemRef item, ADMNotifierRef) {
      // The plug-in closes its palette from a button (the progress palette does).
      for (ADMDialogRef dialog : current->dm.Dialogs())
        if (current->dialogs->GetItem(dialog, 1) == item) current->dialogs->Destroy(dialog);
      // Runs after the Destroy above, so GetID gets a stale handle and answers 0, the value
      // checked below.
      current->calls.emplace_back("item", current->host.Depth(), "", current->items->GetID(item));
    });
    return kNoErr;
  });
  EXPECT_TRUE(dm.Press(ItemOf(palette, 1)));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].item, 0);  // its own handle was already stale
  EXPECT_EQ(dm.Dialog(palette), nullptr);
}

// The string is addressed by a base and an index, here 100 + 15. Text that is too long is cut and
// still counts as success.
TEST_F(AdmTest, IndexedStringsAndTheScreen) {
  // Room for five characters and the closing zero.
  char text[6];
  EXPECT_EQ(basic->GetIndexString(host.Self(), 100, 15, text, sizeof text), kNoErr);
  EXPECT_STREQ(text, "Messa");  // string 115 cut to the buffer
  EXPECT_EQ(basic->GetIndexString(host.Self(), 100, 99, text, sizeof text), kNotFoundErr);
  // A failed lookup must empty the buffer, or the caller would go on with "Messa" from the call
  // before.
  EXPECT_STREQ(text, "");
  dm.SetScreenBounds({0, 0, 1920, 1080});
  ADMRect screen{};
  basic->GetScreenDimensions(&screen);
  EXPECT_EQ(screen.right, 1920);
  EXPECT_EQ(screen.bottom, 1080);
}

}  // namespace
}  // namespace admtest
