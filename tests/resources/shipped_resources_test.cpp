// The resources the plug-in ships: the texts the palettes and dialogs read,
// the error table in every language, the localised menus and dialogs, and
// every picture.
#include <gtest/gtest.h>

#include <set>

#include "host/core/resources/resource_file.h"
#include "test_support.h"

using namespace vlhost::rsrc;

namespace {

// Checks the compiled resource blob against tables of the expected texts, menus, dialogs, popup
// defaults and pictures. One ResourceFile is loaded for the whole suite and shared by its tests.
// English strings, menus and dialogs keep their base ids and the two translations sit at +1000 and
// +2000, so the language tests walk the English set and add the offset. Resources also refer to
// each other by id: dialog items name strings, menus and pictures, and the tests follow those
// links to see that they resolve.
const std::string kSupport = "support@kestan.example";

class ShippedResources : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, and the object is freed after the last one. The
  // tests share it, so none may replace or delete it.
  static void SetUpTestSuite() { file_ = new ResourceFile(ResourceFile::FromBlob(ReadBytes(VL3D_RSRC_BLOB), "blob")); }
  static void TearDownTestSuite() { delete file_; }
  // Both ends of the range are included. The ids come out in the order of Keys(), and callers
  // compare them with ascending lists, so they depend on the keys being sorted.
  static std::vector<int32_t> Ids(uint32_t type, int32_t from, int32_t to) {
    std::vector<int32_t> ids;
    for (const ResourceKey& k : file_->Keys())
      if (k.type == type && k.id >= from && k.id <= to) ids.push_back(k.id);
    return ids;
  }
  static ResourceFile* file_;
};
ResourceFile* ShippedResources::file_ = nullptr;

struct Text {
  int32_t id;
  std::string text;
};

// These texts are compared to the byte, including double spaces, trailing spaces and line breaks.
// Changing a shipped text means changing this table too.
TEST_F(ShippedResources, MenuErrorAndAboutTextsAreExact) {
  const std::vector<Text> table = {
      {26602, "Folding..."},
      {26603, "Display Controls..."},
      {26605, "Verify Data..."},
      {26606, "Layer Mapping..."},
      {26620, "VorLAP! 3D"},
      {26681, "OK"},
      {26690, "VorLAP! 3D Error"},
      {26701, "VorLAP! 3D standard "},
      {26711, "for Adobe Illustrator 8.0 "},
      {26712, "for Adobe Illustrator 9.0 "},
      {26713, "for Adobe Illustrator 10.0 "},
      {26716, "PC version."},
      {26721, "Ver "},
      {26733, "OK"},
      {26801, "271"},
      {26802, "The plug-in cannot complete because there isn't enough memory (RAM) available."},
      {26803, "SEGM"},
      {26804, "The plug-in cannot complete because a path has too many anchor points."},
      {26805, "NESS"},
      {26806, "The plug-in cannot complete because a layer is locked or invisible."},
      {26807, "fe01"},
      {26808, "Memory access failure.  This may occur when Illustrator data has been changed.  Please check the model and "
               "try again.\n\nIf it still does not work, please contact " + kSupport + " for more information."},
      {26809, "fe02"},
      {26810, "Fatal Error! Unexpected data status.\n\nPlease contact " + kSupport + " for more information."},
      {26811, "fe03"},
      {26812, "The plug-in can't complete due to an internal Illustrator error.\n\nPlease restart Illustrator and try again."},
      {26813, "fe04"},
      {26814, "The plug-in can't complete because OpenGL could not be initialized.\n\nPlease contact " + kSupport +
                   " for more information."},
      {26815, "me01"},
      {26816, "The plug-in can't complete because the original artwork is not complete.\n\nPlease check the Cut, Crease "
               "and Artwork layers, and ensure the base point is inside a valid plane."},
      {26817, "me02"},
      {26818, "The plug-in can't complete because some necessary data can not be found.\n\nPlease check the Cut, Crease "
               "and Artwork layers, and ensure the base point is inside a valid plane."},
      {26819, "me03"},
      {26820, "The plug-in cannot complete because of an invalid or undefined base.\n\nPlease ensure the base point is "
               "inside a valid plane."},
      {26821, "me04"},
      {26822, "The plug-in can't complete because of an invalid plane(s).\n\nThere is something wrong with the model."},
      {26823, "mw01"},
      {26824, "Warning!  More than one layer has the same name. Some information maybe lost."},
      {26825, "mw02"},
      {26826, "Warning!  Illustrator's current document was changed so the 3D model can not be updated."},
      {26831, "-108"},
      {26832, "The plug-in cannot complete because there isn't enough memory (RAM) available."},
      {26833, "DOC?"},
      {26834, "The plug-in cannot complete because there are no open documents. \n\nPlease open a document first."},
      {26835, "<others>"},
      {26836, "The plug-in cannot complete because of an unknown error.\n\nPlease contact " + kSupport +
                   " for more information."},
  };
  // A missing string compares unequal to the text, so it is reported as a failure with its id and
  // the loop goes on to the rest.
  for (const Text& t : table) EXPECT_EQ(file_->String(t.id), t.text) << "string " << t.id;
}

// The error table's pairs (code text, message) at 26801 + 2k, as the lookup walks them.
const std::vector<int32_t> kErrorCodeIds = {26801, 26803, 26805, 26807, 26809, 26811, 26813, 26815,
                                            26817, 26819, 26821, 26823, 26825, 26831, 26833, 26835};

TEST_F(ShippedResources, ErrorTableExistsInEveryLanguage) {
  // Offset 0 has to come first: it proves that each English code text exists before the later
  // rounds dereference it for comparison. It also puts the English messages through the same
  // length check.
  for (int32_t offset : {0, 1000, 2000}) {
    for (int32_t id : kErrorCodeIds) {
      auto code = file_->String(id + offset);
      auto message = file_->String(id + offset + 1);
      // Stops the test when either half of a pair is missing, because the lines below dereference
      // both.
      ASSERT_TRUE(code && message) << "error pair " << id + offset;
      EXPECT_EQ(*code, *file_->String(id)) << "code texts are not translated: " << id + offset;
      EXPECT_FALSE(message->empty());
      // size() counts bytes, not characters, so a translation with multi-byte characters reaches
      // the limit with fewer characters.
      EXPECT_LE(message->size(), 255u) << "message " << id + offset + 1 << " is longer than the dialog reads";
    }
  }
}

TEST_F(ShippedResources, EveryStringHasItsJapaneseAndChineseTwin) {
  std::vector<int32_t> english = Ids(kTypeString, 26000, 26999);
  ASSERT_GT(english.size(), 100u);
  // Each range is 1000 ids wide, the same as the distance between sets, so no id falls into two of
  // them.
  for (int32_t offset : {1000, 2000}) {
    std::vector<int32_t> other = Ids(kTypeString, 26000 + offset, 26999 + offset);
    // Moves the translated ids back onto the English ones, for example 27602 to 26602. Comparing
    // the whole lists then catches a missing twin as well as a translation that has no English
    // original.
    for (int32_t& id : other) id -= offset;
    EXPECT_EQ(other, english) << "string set at +" << offset;
  }
  for (int32_t id : english) {
    EXPECT_NE(*file_->String(id + 1000), "") << id + 1000;
    EXPECT_NE(*file_->String(id + 2000), "") << id + 2000;
  }
}

TEST_F(ShippedResources, AboutAndMenuTextsFitTheirBuffers) {
  // The limits are in bytes and apply to the English texts. 26730 and 26731 are not in the table
  // of exact texts above, so here only their length is checked.
  for (int32_t id : {26701, 26711, 26712, 26713, 26716, 26721, 26730, 26731, 26733}) EXPECT_LE(file_->String(id)->size(), 100u) << id;
  for (int32_t id : {26602, 26603, 26605, 26606, 26620}) EXPECT_LE(file_->String(id)->size(), 64u) << id;
}

TEST_F(ShippedResources, LocalisedMenusMatchTheEnglishOnes) {
  std::vector<int32_t> english = Ids(kTypeMenu, 16800, 16899);
  // The list is exact and skips 16809. A menu added to or removed from this range has to be
  // entered here.
  EXPECT_EQ(english, (std::vector<int32_t>{16801, 16802, 16803, 16804, 16805, 16806, 16807, 16808, 16810, 16811}));
  for (int32_t id : english) {
    Menu en = *file_->PopupMenu(id);
    for (int32_t offset : {1000, 2000}) {
      auto other = file_->PopupMenu(id + offset);
      ASSERT_TRUE(other) << id + offset;
      // Equal counts are required before the loop indexes both lists together. They also matter to
      // dialogs, where a popup's value can be a position in the menu and has to mean the same
      // entry in each language.
      ASSERT_EQ(other->entries.size(), en.entries.size()) << id + offset;
      for (size_t i = 0; i < en.entries.size(); ++i) {
        EXPECT_EQ(other->entries[i].disabled, en.entries[i].disabled) << id + offset << " entry " << i;
        EXPECT_FALSE(other->entries[i].text.empty());
      }
    }
  }
}

// Expected values for the English dialog; the translations are compared with the loaded English
// template instead.
struct DialogShape {
  int32_t id;
  const char* name;
  DialogKind kind;
  int32_t width, height;
};

TEST_F(ShippedResources, DialogsExistInEveryLanguageWithTheSameItems) {
  const std::vector<DialogShape> dialogs = {
      {16101, "About Dialog", DialogKind::Modal, 340, 196},
      {16102, "Error Dialog", DialogKind::Modal, 360, 150},
      {16128, "Vorlap 3D Viewer", DialogKind::ResizableFloating, 406, 419},
      {16129, "3D Parameter Setting", DialogKind::TabbedFloating, 212, 161},
      {16130, "VL3D Display Control", DialogKind::TabbedFloating, 212, 240},
      {16132, "Data Checker", DialogKind::TabbedFloating, 212, 240},
      {16133, "Layer Mapping", DialogKind::TabbedFloating, 212, 161},
      {16140, "Select Export Format", DialogKind::Modal, 218, 148},
      {16142, "VL3D Progress", DialogKind::Floating, 280, 100},
      {16144, "Board Caliper", DialogKind::Modal, 240, 98},
  };
  std::vector<int32_t> ids;
  for (const DialogShape& d : dialogs) ids.push_back(d.id);
  // Compares the complete list, so a dialog that ships without a row in the table fails too. The
  // rows must stay in ascending id order.
  EXPECT_EQ(Ids(kTypeDialog, 16000, 16999), ids);
  for (const DialogShape& shape : dialogs) {
    DialogTemplate en = *file_->Dialog(shape.id);
    EXPECT_EQ(en.name, shape.name);
    EXPECT_EQ(en.kind, shape.kind);
    EXPECT_EQ(en.width, shape.width);
    EXPECT_EQ(en.height, shape.height);
    for (int32_t offset : {1000, 2000}) {
      auto other = file_->Dialog(shape.id + offset);
      ASSERT_TRUE(other) << shape.id + offset;
      ASSERT_EQ(other->items.size(), en.items.size());
      // A title id of 0 means no title string and has to stay 0. Any other id moves with the
      // language: 26620 would become 27620 at +1000.
      EXPECT_EQ(other->titleStringId, en.titleStringId ? en.titleStringId + offset : 0);
      for (size_t i = 0; i < en.items.size(); ++i) {
        const DialogItem &a = en.items[i], &b = other->items[i];
        EXPECT_EQ(b.id, a.id);
        EXPECT_EQ(b.bounds.right, a.bounds.right);
        // No offset is added, because all languages use the same pictures.
        EXPECT_EQ(b.pictureId, a.pictureId);
        // An id of 0 means the item has no text. For the others the translated id only has to
        // resolve to a string; it need not be the English id plus the offset.
        if (a.stringId) {
          EXPECT_TRUE(file_->String(b.stringId)) << shape.id + offset << " item " << a.id;
        }
        if (a.menuId) {
          EXPECT_TRUE(file_->PopupMenu(b.menuId)) << shape.id + offset << " item " << a.id;
        }
      }
    }
  }
}

// The item is given by its id within the dialog, not by its position in the item list.
struct PopupStart {
  int32_t dialog, item;
  const char* entry;  // the entry the popup starts on
};

TEST_F(ShippedResources, PopupsStartOnTheDefaultEntries) {
  const std::vector<PopupStart> table = {
      {16129, 11, "Inside"},      {16129, 12, "90"},     {16130, 16, "Bottom"},   {16130, 17, "Preview"},
      {16130, 18, "256 x 256"},   {16130, 30, "Express"}, {16130, 34, "Black"},   {16132, 10, "All"},
      {16132, 11, "All-at-once"}, {16132, 14, "All"},    {16132, 15, "All-at-once"},
      {16140, 7, "As in the viewer"},
  };
  for (const PopupStart& p : table) {
    DialogTemplate d = *file_->Dialog(p.dialog);
    // The pointer is null when the dialog has no such item. Otherwise it is used only while the
    // local d is alive.
    const DialogItem* item = d.Item(p.item);
    ASSERT_TRUE(item) << p.dialog << " item " << p.item;
    Menu menu = *file_->PopupMenu(item->menuId);
    // A spin edit with a popup starts on its value, which is one of the entries.
    std::string start;
    // The value has two meanings. For a spin edit with a popup it is the number shown, so 90 gives
    // "90"; for other kinds it is a zero-based position, so 0 gives the first entry. A position
    // outside the menu makes at() throw, which fails the test instead of reading past the end.
    if (item->kind == ItemKind::SpinEditPopup) start = std::to_string((int)item->value);
    else start = menu.entries.at((size_t)item->value).text;
    EXPECT_EQ(start, p.entry) << p.dialog << " item " << p.item;
  }
}

TEST_F(ShippedResources, EveryPictureDecodesAndTheCursorHasItsHotspot) {
  std::set<int32_t> expected = {16701, 16702, 16703, 16704, 16705, 16706, 16707, 16708, 16710, 16711, 16712,
                                16713, 16714, 16715, 16716, 16717, 16718, 16720, 16721, 16730, 16731, 16732,
                                16733, 16735, 16736, 16737, 16738, 16750, 16901, 16902};
  for (int32_t id : expected) {
    auto picture = file_->Picture(id);
    ASSERT_TRUE(picture) << id;
    size_t opaque = 0;
    // Pixels take four bytes with alpha last, so the loop starts at 3 and steps by 4. It counts
    // the pixels that are not fully transparent, and at least 9 are needed to pass.
    for (size_t i = 3; i < picture->rgba.size(); i += 4) opaque += picture->rgba[i] != 0;
    EXPECT_GT(opaque, 8u) << "picture " << id << " is nearly empty";
    // The pictures from 16900 up are not held to the 32 by 32 size.
    if (id < 16900) {
      EXPECT_EQ(picture->width, 32) << id;
      EXPECT_EQ(picture->height, 32) << id;
    }
  }
  // The "on" set of the role pictures is the same drawing on a white ground.
  for (int32_t id : {16730, 16731, 16732, 16733}) {
    // The pairs run from 16730 and 16735 to 16733 and 16738. All eight are in the expected set, so
    // the loop above has already shown that they decode.
    Image off = *file_->Picture(id), on = *file_->Picture(id + 5);
    // Pixel packs red, green, blue and alpha from the high byte down, so the mask picks alpha. The
    // corner is transparent in one picture and opaque white in the other, while the middle pixel
    // has to be identical.
    EXPECT_EQ(off.Pixel(0, 0) & 0xff, 0u) << id;
    EXPECT_EQ(on.Pixel(0, 0), 0xffffffffu) << id + 5;
    EXPECT_EQ(off.Pixel(16, 16), on.Pixel(16, 16)) << id;
  }
  auto cursor = file_->Cursor(16500);
  ASSERT_TRUE(cursor);
  // 0x000000ff is opaque black, so the hotspot has to lie on a drawn black pixel.
  EXPECT_EQ(cursor->Pixel(cursor->hotspotX, cursor->hotspotY), 0x000000ffu) << "hotspot is not on the cross";
  EXPECT_FALSE(file_->Picture(16500));
}

}  // namespace
