// The resource compiler: a small source set round-trips through the blob into
// the reader, and broken sources fail with file and line, leaving no blob.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "host/core/resources/resource_file.h"
#include "test_support.h"

using namespace vlhost::rsrc;

namespace {

const char* kStrings = R"(# test strings
define WHO "Kestan"
1 "Hello, " WHO "!\n\"quoted\"\tand \\ back"
2 "日本語"
3 "Title"
1001 "こんにちは"
1002 "ja"
1003 "題"
)";

const char* kMenus = R"(menu 10
  "One"
  separator
  "Two" disabled
end
menu 1010
  "一"
end
)";

const char* kDialogs = R"(localize 1000
dialog 5 "Test Palette" tabbed-floating 100 80 title=3
  item 7 popup-list 1 2 50 20 menu=10 value=1 disabled
  item 3 picture-radio-button 60 2 80 22 pic=20 pic-on=20 right
  item 9 spin-edit 1 30 50 50 str=2 real units min=-1.5 max=180 value=90
end
)";

const char* kImages = R"(icon 20 dot.xpm
cursor 21 cross.xpm
)";

const char* kDot = R"(/* XPM */
static const char* dot[] = {"2 1 2 1", ". c None", "# c #000000", ".#"};
)";
const char* kCross = R"(/* XPM */
static const char* cross[] = {"1 1 1 1 0 0", "# c #FFFFFF", "#"};
)";

const char* kPipl = R"(pipl 16000
  property ADBE kind code SPEA
  property ADBE ivrs int 2
  property ADBE wx86 text "Entry"
end
)";

class CompilerTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    files_ = {{"strings.txt", kStrings}, {"menus.txt", kMenus}, {"dialogs.txt", kDialogs}, {"images.txt", kImages},
              {"dot.xpm", kDot},         {"cross.xpm", kCross}, {"pipl.txt", kPipl}};
  }

  // Writes the files, runs the compiler; returns its exit status, its messages in `errors`.
  int Compile(std::string& errors) {
    for (const auto& [name, text] : files_) WriteText(dir_ / name, text);
    std::string cmd = std::string(VL3D_RESCOMP) + " -o " + Blob().string();
    for (const char* kind : {"strings", "menus", "images", "pipl", "dialogs"})
      cmd += std::string(" --") + kind + " " + (dir_ / (std::string(kind) + ".txt")).string();
    int status = std::system((cmd + " 2> " + (dir_ / "errors").string()).c_str());
    std::vector<uint8_t> e = ReadBytes(dir_ / "errors");
    errors.assign(e.begin(), e.end());
    return status;
  }
  std::filesystem::path Blob() const { return dir_ / "out.rsrc"; }

  std::map<std::string, std::string> files_;
};

TEST_F(CompilerTest, SourcesRoundTripThroughTheBlob) {
  std::string errors;
  ASSERT_EQ(Compile(errors), 0) << errors;
  ResourceFile file = ResourceFile::FromBlob(ReadBytes(Blob()));

  EXPECT_EQ(file.String(1), "Hello, Kestan!\n\"quoted\"\tand \\ back");
  EXPECT_EQ(file.String(2), "日本語");

  auto menu = file.PopupMenu(10);
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->entries.size(), 3u);
  EXPECT_EQ(menu->entries[0].text, "One");
  EXPECT_TRUE(menu->entries[1].separator);
  EXPECT_EQ(menu->entries[2].text, "Two");
  EXPECT_TRUE(menu->entries[2].disabled);
  EXPECT_FALSE(menu->entries[0].disabled);

  auto dialog = file.Dialog(5);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->name, "Test Palette");
  EXPECT_EQ(dialog->kind, DialogKind::TabbedFloating);
  EXPECT_EQ(dialog->titleStringId, 3);
  EXPECT_EQ(dialog->width, 100);
  EXPECT_EQ(dialog->height, 80);
  ASSERT_EQ(dialog->items.size(), 3u);
  EXPECT_EQ(dialog->items[0].id, 7);  // creation order is kept
  const DialogItem* popup = dialog->Item(7);
  EXPECT_EQ(popup->kind, ItemKind::PopupList);
  EXPECT_EQ(popup->bounds.left, 1);
  EXPECT_EQ(popup->bounds.top, 2);
  EXPECT_EQ(popup->bounds.right, 50);
  EXPECT_EQ(popup->bounds.bottom, 20);
  EXPECT_EQ(popup->menuId, 10);
  EXPECT_EQ(popup->value, 1);
  EXPECT_EQ(popup->flags, kItemDisabled);
  const DialogItem* radio = dialog->Item(3);
  EXPECT_EQ(radio->pictureId, 20);
  EXPECT_EQ(radio->selectedPictureId, 20);
  EXPECT_TRUE(radio->Has(kItemRightAligned));
  const DialogItem* spin = dialog->Item(9);
  EXPECT_EQ(spin->stringId, 2);
  EXPECT_EQ(spin->flags, kItemReal | kItemShowUnits);
  EXPECT_EQ(spin->min, -1.5);
  EXPECT_EQ(spin->max, 180);
  EXPECT_EQ(spin->value, 90);

  // The localised copy: texts and menus 1000 higher, pictures shared.
  auto copy = file.Dialog(1005);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->titleStringId, 1003);
  EXPECT_EQ(copy->Item(7)->menuId, 1010);
  EXPECT_EQ(copy->Item(9)->stringId, 1002);
  EXPECT_EQ(copy->Item(3)->pictureId, 20);

  auto dot = file.Picture(20);
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->Pixel(1, 0), 0x000000ffu);
  auto cross = file.Cursor(21);
  ASSERT_TRUE(cross);
  EXPECT_TRUE(cross->hasHotspot);

  PropertyList pipl = ParsePropertyList(file.PropertyListBytes());
  EXPECT_EQ(pipl.entryName, "Entry");
  EXPECT_EQ(pipl.interfaceVersion, 2);
}

struct BrokenSource {
  const char* name;
  const char* file;     // which source to change
  const char* find;     // text to replace in it
  const char* replace;
  const char* message;  // part of the expected error, with file and line
};

void PrintTo(const BrokenSource& c, std::ostream* os) { *os << c.name; }

class CompilerErrors : public CompilerTest, public ::testing::WithParamInterface<BrokenSource> {};

TEST_P(CompilerErrors, NameFileAndLineAndLeaveNoBlob) {
  const BrokenSource& c = GetParam();
  WriteText(Blob(), "stale blob of an earlier build");
  std::string& text = files_[c.file];
  size_t at = text.find(c.find);
  ASSERT_NE(at, std::string::npos) << c.find;
  text.replace(at, strlen(c.find), c.replace);
  std::string errors;
  EXPECT_NE(Compile(errors), 0);
  EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  EXPECT_FALSE(std::filesystem::exists(Blob()));
  EXPECT_FALSE(std::filesystem::exists(Blob().string() + ".tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Broken, CompilerErrors,
    ::testing::Values(
        BrokenSource{"duplicate_string", "strings.txt", "2 \"日本語\"", "1 \"again\"", "strings.txt:4: string 1 is already defined"},
        BrokenSource{"undefined_name", "strings.txt", "WHO \"!", "NOBODY \"!", "strings.txt:3: 'NOBODY' is not a defined text"},
        BrokenSource{"unterminated_text", "strings.txt", "\"Title\"", "\"Title", "strings.txt:5: unterminated text"},
        BrokenSource{"bad_escape", "strings.txt", "\"Title\"", "\"Ti\\qtle\"", "strings.txt:5: unknown escape"},
        BrokenSource{"menu_without_end", "menus.txt", "  \"一\"\nend\n", "  \"一\"\n", "menus.txt:6: block has no 'end'"},
        BrokenSource{"missing_localised_text", "strings.txt", "1002 \"ja\"\n", "", "item 9: string 1002 does not exist (dialog 1005)"},
        BrokenSource{"missing_menu", "dialogs.txt", "menu=10 ", "menu=11 ", "dialogs.txt:3: item 7: menu 11 does not exist"},
        BrokenSource{"missing_picture", "dialogs.txt", "pic=20 ", "pic=22 ", "dialogs.txt:4: item 3: picture 22 does not exist"},
        BrokenSource{"cursor_as_picture", "dialogs.txt", "pic=20 ", "pic=21 ", "picture 21 does not exist"},
        BrokenSource{"unknown_kind", "dialogs.txt", "spin-edit ", "spinner ", "dialogs.txt:5: unknown item kind 'spinner'"},
        BrokenSource{"outside_dialog", "dialogs.txt", "1 30 50 50", "1 30 50 90", "dialogs.txt:5: item bounds lie outside"},
        BrokenSource{"value_out_of_range", "dialogs.txt", "value=90", "value=200", "value lies outside"},
        BrokenSource{"item_twice", "dialogs.txt", "item 9 ", "item 7 ", "dialogs.txt:5: item 7 is given twice"},
        BrokenSource{"bad_xpm", "dot.xpm", "\".#\"", "\".x\"", "images.txt:1: " },
        BrokenSource{"cursor_without_hotspot", "cross.xpm", "1 1 1 1 0 0", "1 1 1 1", "images.txt:2: "},
        BrokenSource{"missing_xpm", "images.txt", "dot.xpm", "nothing.xpm", "cannot be opened"},
        BrokenSource{"bad_code", "pipl.txt", "SPEA", "SPEAR", "pipl.txt:2: 'SPEAR' is not a four-character code"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
