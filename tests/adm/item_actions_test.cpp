// A person's actions on palette items: the state each kind takes, the
// notifications the plug-in's procedures receive (as entries, seeing the new
// state), refusals that change nothing, and popup and list box entries.
#include <functional>

#include "adm_fixture.h"

namespace admtest {
namespace {

using Action = std::function<vlhost::ActionResult(vlhost::DialogManager&, ADMItemRef)>;

// The value and text are compared with the last notification alone, so a row whose action notifies
// twice describes the final state.
struct ActionCase {
  const char* name;
  int32_t item;
  Action act;
  // Needs at least one entry, because the test reads the last recorded call.
  std::vector<std::string> notifiers;  // received, in order
  double value;                         // the item's value as the procedure saw it
  std::string text;                     // and its text
};

// Numbers are clamped and rounded before the plug-in hears of them: 200 becomes the maximum 128,
// -3.6 the nearest integer -4, and a typed -500 the minimum -127. Text such as "12abc" leaves the
// field at 1 and sends the out-of-bounds notification instead. For plain popups the value is the
// entry's position, while the spin edit popup takes the entry's number. The string_view wrapper
// selects an entry by text rather than by position.
const ActionCase kActions[] = {
    {"button notifies", 1, [](auto& dm, auto i) { return dm.Press(i); }, {kADMUserChangedNotifier}, 0, "Press me"},
    {"clickable picture notifies", 5, [](auto& dm, auto i) { return dm.Press(i); }, {kADMUserChangedNotifier}, 0, ""},
    {"check box toggles off", 10, [](auto& dm, auto i) { return dm.Toggle(i); }, {kADMUserChangedNotifier}, 0, "Check"},
    {"picture check box toggles on", 9, [](auto& dm, auto i) { return dm.Press(i); }, {kADMUserChangedNotifier}, 1, ""},
    {"radio turns on", 12, [](auto& dm, auto i) { return dm.SetOn(i, true); }, {kADMUserChangedNotifier}, 1, "Radio B"},
    {"spin edit clamps to its maximum", 15, [](auto& dm, auto i) { return dm.SetValue(i, 200); },
     {kADMUserChangedNotifier}, 128, "128"},
    {"spin edit rounds integers", 15, [](auto& dm, auto i) { return dm.SetValue(i, -3.6); },
     {kADMUserChangedNotifier}, -4, "-4"},
    {"slider is dragged, then released", 19, [](auto& dm, auto i) { return dm.SetValue(i, 30); },
     {kADMIntermediateChangedNotifier, kADMUserChangedNotifier}, 30, "30"},
    {"typed number is clamped", 17, [](auto& dm, auto i) { return dm.EnterText(i, "-500"); },
     {kADMUserChangedNotifier}, -127, "-127"},
    {"typed real with its unit", 16, [](auto& dm, auto i) { return dm.EnterText(i, " 45.5 \xC2\xB0"); },
     {kADMUserChangedNotifier}, 45.5, "45.5\xC2\xB0"},
    {"typed text that is no number keeps the field", 17, [](auto& dm, auto i) { return dm.EnterText(i, "12abc"); },
     {kADMNumberOutOfBoundsNotifier}, 1, "1"},
    {"plain text edit takes any text", 18, [](auto& dm, auto i) { return dm.EnterText(i, "Various"); },
     {kADMUserChangedNotifier}, 0, "Various"},
    {"popup entry by position", 13, [](auto& dm, auto i) { return dm.ChooseEntry(i, 0); },
     {kADMUserChangedNotifier}, 0, ""},
    {"popup entry by text", 14, [](auto& dm, auto i) { return dm.ChooseEntry(i, std::string_view("Two")); },
     {kADMUserChangedNotifier}, 1, ""},
    {"spin edit popup takes the entry's number", 16, [](auto& dm, auto i) { return dm.ChooseEntry(i, 2); },
     {kADMUserChangedNotifier}, 135, "135\xC2\xB0"},
};

class ItemActionTest : public AdmTest, public ::testing::WithParamInterface<ActionCase> {};

// The values are compared as the procedure recorded them, not as they stand afterwards. That is
// what proves the order: the state changes first and the notification follows.
TEST_P(ItemActionTest, ChangesTheStateThenNotifiesAsAnEntry) {
  const ActionCase& c = GetParam();
  ADMDialogRef palette = CreatePalette();
  // Drops the records of the palette's creation, so that the count below covers the action alone.
  calls.clear();
  ASSERT_TRUE(c.act(dm, ItemOf(palette, c.item)));
  // Must stop the test on a mismatch, because the loop indexes both lists with the same counter.
  ASSERT_EQ(calls.size(), c.notifiers.size());
  for (size_t i = 0; i < calls.size(); i++) {
    EXPECT_EQ(calls[i].item, c.item);
    EXPECT_EQ(calls[i].notifier, c.notifiers[i]);
    EXPECT_GT(calls[i].depth, 0);
  }
  EXPECT_EQ(calls.back().value, c.value);
  EXPECT_EQ(calls.back().text, c.text);
  EXPECT_EQ(host.Depth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ItemActionTest, ::testing::ValuesIn(kActions),
                         [](const auto& info) {
                           // The test framework accepts letters, digits and underscores in a
                           // parameter name, so other characters are replaced: "check box toggles
                           // off" becomes "check_box_toggles_off". Two rows must not end up with
                           // the same name.
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!isalnum((unsigned char)ch)) ch = '_';
                           return name;
                         });

// Turning one radio button on turns the others of its group off, whether a person or the plug-in
// does it. Items 7 and 8 form one group and 11 and 12 another, and a change in one leaves the
// other alone.
TEST_F(AdmTest, RadioButtonsTurnTheirGroupOff) {
  ADMDialogRef palette = CreatePalette();
  // Item 8 is the one that starts on, so this press has to change both buttons.
  ASSERT_TRUE(dm.Press(ItemOf(palette, 7)));
  EXPECT_TRUE(*dm.ItemOn(ItemOf(palette, 7)));
  EXPECT_FALSE(*dm.ItemOn(ItemOf(palette, 8)));
  // The picture follows the state: 7 takes the "on" picture 701 and 8 falls back to 700, the
  // reverse of how the template starts them.
  EXPECT_EQ(dm.Inspect(ItemOf(palette, 7))->picture, 701);  // its "on" picture
  EXPECT_EQ(dm.Inspect(ItemOf(palette, 8))->picture, 700);
  // The text radio buttons are another group; the plug-in's setter keeps it too.
  EXPECT_TRUE(*dm.ItemOn(ItemOf(palette, 11)));
  items->SetBooleanValue(ItemOf(palette, 12), 1);
  EXPECT_FALSE(*dm.ItemOn(ItemOf(palette, 11)));
  // The change among the text buttons must not reach the picture group.
  EXPECT_TRUE(*dm.ItemOn(ItemOf(palette, 7)));
}

struct RefusalCase {
  const char* name;
  int32_t item;
  Action act;
};

// Popup 13 has four entries, of which 2 is a separator and 3 is disabled, so neither can be
// chosen. Popup 14 has two, which makes position 2 the first one past the end. A radio button
// can't be turned off directly, because its group would be left without a choice; it goes off when
// another is turned on.
const RefusalCase kRefusals[] = {
    {"disabled button", 23, [](auto& dm, auto i) { return dm.Press(i); }},
    {"hidden item", 24, [](auto& dm, auto i) { return dm.EnterText(i, "x"); }},
    {"static text pressed", 3, [](auto& dm, auto i) { return dm.Press(i); }},
    {"plain picture pressed", 4, [](auto& dm, auto i) { return dm.Press(i); }},
    {"button toggled", 1, [](auto& dm, auto i) { return dm.Toggle(i); }},
    {"radio turned off", 11, [](auto& dm, auto i) { return dm.SetOn(i, false); }},
    {"number into a check box", 10, [](auto& dm, auto i) { return dm.SetValue(i, 1); }},
    {"disabled entry", 13, [](auto& dm, auto i) { return dm.ChooseEntry(i, 3); }},
    {"separator entry", 13, [](auto& dm, auto i) { return dm.ChooseEntry(i, 2); }},
    {"entry out of range", 14, [](auto& dm, auto i) { return dm.ChooseEntry(i, 2); }},
    {"entry of no such text", 14, [](auto& dm, auto i) { return dm.ChooseEntry(i, std::string_view("Three")); }},
    {"entry of a button", 1, [](auto& dm, auto i) { return dm.ChooseEntry(i, 0); }},
    {"text into a slider", 19, [](auto& dm, auto i) { return dm.EnterText(i, "3"); }},
};

class RefusalTest : public AdmTest, public ::testing::WithParamInterface<RefusalCase> {};

// A refusal must leave no trace: the description of the whole palette is compared before and
// after, so a side effect on another item would show too.
TEST_P(RefusalTest, ChangesNothingAndCallsNothing) {
  ADMDialogRef palette = CreatePalette();
  ADMItemRef item = ItemOf(palette, GetParam().item);
  const std::string before = dm.Describe(palette);
  calls.clear();
  vlhost::ActionResult result = GetParam().act(dm, item);
  EXPECT_FALSE(result);
  // A refused action also has to say why, in a text that is not empty.
  EXPECT_FALSE(result.refusal.empty());
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(dm.Describe(palette), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusalTest, ::testing::ValuesIn(kRefusals), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!isalnum((unsigned char)ch)) ch = '_';
  return name;
});

// The item itself is enabled and visible; it is the hidden dialog that blocks the press.
TEST_F(AdmTest, ItemsOfAHiddenPaletteCannotBeUsed) {
  ADMDialogRef palette = CreatePalette();
  dialogs->Show(palette, false);
  calls.clear();
  EXPECT_FALSE(dm.Press(ItemOf(palette, 1)));
  EXPECT_TRUE(calls.empty());
}

// Notify called from inside a procedure enters the plug-in again before the first entry has ended,
// so the depth goes from 1 to 2. That is the situation in which an inner entry must leave the
// suites to the outer one.
TEST_F(AdmTest, NotifyFromThePlugInIsANestedEntry) {
  static std::vector<int> depths;
  ADMDialogRef palette = CreatePalette(600, [](ADMDialogRef d) -> VLErr {
    // Item 15 forwards to item 17, as the order field forwards to the
    // recommended order field.
    current->items->SetNotifyProc(current->dialogs->GetItem(d, 15), [](ADMItemRef item, ADMNotifierRef) {
      depths.push_back(current->host.Depth());
      // The procedure receives the item and not its dialog, so it finds the palette by its title.
      ADMItemRef next = current->dialogs->GetItem(current->dm.FindDialog("Every Kind"), 17);
      // Setting the value sends no notification by itself, which is why Notify follows; two
      // recorded depths confirm it. The 5 entered in item 15 arrives in item 17 as 6.
      current->items->SetIntValue(next, current->items->GetIntValue(item) + 1);
      current->items->Notify(next, kADMUserChangedNotifier);
    });
    current->items->SetNotifyProc(current->dialogs->GetItem(d, 17), [](ADMItemRef, ADMNotifierRef) {
      depths.push_back(current->host.Depth());
    });
    return kNoErr;
  });
  ASSERT_TRUE(dm.SetValue(ItemOf(palette, 15), 5));
  ASSERT_EQ(depths.size(), 2u);
  EXPECT_EQ(depths[0], 1);
  EXPECT_EQ(depths[1], 2);
  EXPECT_EQ(*dm.ItemText(ItemOf(palette, 17)), "6");
}

// A number outside the range is brought back into it and the text is rewritten from the number.
// Text set by the plug-in works the other way only if it reads as a number.
TEST_F(AdmTest, NumbersFollowTheRangeTheTextFollowsTheNumber) {
  ADMDialogRef palette = CreatePalette();
  ADMItemRef slider = ItemOf(palette, 19);
  // The slider stands at 26, so lowering the maximum to 20 has to pull the value down with it.
  items->SetMaxIntValue(slider, 20);  // the slider's maximum follows the frames
  EXPECT_EQ(items->GetIntValue(slider), 20);
  items->SetIntValue(slider, 7);
  EXPECT_EQ(*dm.ItemText(slider), "7");
  ADMItemRef angle = ItemOf(palette, 16);
  items->SetText(angle, "Various");  // a text that is no number, value kept
  // "Various" is shown in the field while the number underneath stays 90.
  EXPECT_EQ(items->GetFloatValue(angle), 90.0f);
  items->SetFloatValue(angle, 181);
  // 181 is limited to 180, and the new text replaces "Various" and carries the unit again.
  EXPECT_EQ(*dm.ItemText(angle), "180\xC2\xB0");
}

// The plug-in may do what a person may not: it can select a disabled entry or leave the popup
// without a selection.
TEST_F(AdmTest, PopupsComeFromMenusAndKeepTheirSelection) {
  ADMDialogRef palette = CreatePalette();
  ADMItemRef popup = ItemOf(palette, 13);
  ADMListRef list = items->GetList(popup);
  ASSERT_EQ(lists->NumberOfEntries(list), 4);
  char text[16];
  entries->GetText(lists->IndexEntry(list, 3), text, sizeof text);
  EXPECT_STREQ(text, "Various");
  EXPECT_EQ(entries->GetIndex(lists->GetActiveEntry(list)), 1);
  // The plug-in shows a disabled entry (a mixed selection) ...
  entries->Select(lists->IndexEntry(list, 3), 1);
  // The popup's value is the position of its active entry, so selecting entry 3 makes it 3.
  EXPECT_EQ(items->GetIntValue(popup), 3);
  // ... and deselects it.
  entries->Select(lists->IndexEntry(list, 3), 0);
  // Deselecting does not fall back to the entry that was active before; the list then has none.
  EXPECT_EQ(lists->GetActiveEntry(list), nullptr);
  // Another menu replaces the entries.
  EXPECT_EQ(lists->SetMenuID(list, host.Self(), 502), kNoErr);
  EXPECT_EQ(lists->NumberOfEntries(list), 2);
  // An unknown menu is reported before the old entries are dropped, so the two from menu 502 are
  // still there.
  EXPECT_EQ(lists->SetMenuID(list, host.Self(), 9999), kNotFoundErr);
  EXPECT_EQ(lists->NumberOfEntries(list), 2);
}

// Follows a list box through its life: entries are appended, one is chosen by its text, then the
// list is emptied and the handle kept from it goes stale.
TEST_F(AdmTest, ListBoxEntriesCarryTextAndPictures) {
  ADMDialogRef palette = CreatePalette();
  ADMItemRef box = ItemOf(palette, 20);
  ADMListRef list = items->GetList(box);
  const char* names[] = {"Cut", "Crease", "Artwork"};
  for (int i = 0; i < 3; i++) {
    // Inserting at the current count appends, so the entries keep the order of the names.
    ADMEntryRef entry = lists->InsertEntry(list, lists->NumberOfEntries(list));
    entries->SetText(entry, names[i]);
    entries->SetPictureID(entry, 16735 + i);
  }
  // Filling the list selects nothing by itself.
  EXPECT_EQ(lists->GetActiveEntry(list), nullptr);
  ASSERT_TRUE(dm.ChooseEntry(box, std::string_view("Crease")));
  ADMEntryRef active = lists->GetActiveEntry(list);
  char text[16];
  entries->GetText(active, text, sizeof text);
  EXPECT_STREQ(text, "Crease");
  // "Crease" is the second name, so its picture is 16735 + 1.
  EXPECT_EQ(dm.Resolve(active)->pictureId, 16736);
  // The plug-in empties the list from the last entry to the first.
  for (int32_t i = lists->NumberOfEntries(list) - 1; i >= 0; i--) lists->RemoveEntry(list, i);
  EXPECT_EQ(lists->NumberOfEntries(list), 0);
  EXPECT_EQ(lists->GetActiveEntry(list), nullptr);
  EXPECT_EQ(entries->GetIndex(active), -1);  // stale
  entries->SetText(active, "gone");          // refused without harm
}

}  // namespace
}  // namespace admtest
