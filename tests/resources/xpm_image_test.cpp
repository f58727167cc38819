// XPM decoding: colours, transparency, several characters a pixel, hotspots,
// and a clear error for each kind of damage.
#include <gtest/gtest.h>

#include "host/core/resources/resource_error.h"
#include "host/core/resources/xpm_image.h"

using namespace vlhost::rsrc;

namespace {

// Feeds DecodeXpm small images written as C source and checks the pixels or the error. One
// detailed image covers the accepted syntax, a table of damaged ones pairs each fault with a
// phrase from its message, and the last test leaves out the header. Pixels are compared as red,
// green, blue and alpha from the high byte down.
TEST(XpmImage, DecodesColoursTransparencyAndHotspot) {
  const char* xpm = R"(/* XPM */
/* a comment with "quotes" inside */
static const char* t[] = {
"3 2 5 2 2 1",
"aa c #FF0000",
"bb c None",
"cc c #0f8",
"dd m white c #123456789ABC",
"ee s border c light grey",
"aabbcc",
"ddaaee"};)";
  // "light grey" is no colour of ours: the decoder must say so.
  EXPECT_THROW(DecodeXpm(xpm), ResourceError);

  std::string fixed = xpm;
  // "light grey" is 10 characters long, so exactly the colour name is swapped and the rest of the
  // image stays the same.
  fixed.replace(fixed.find("light grey"), 10, "grey");
  Image image = DecodeXpm(fixed);
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_TRUE(image.hasHotspot);
  // The values line "3 2 5 2 2 1" gives width 3, height 2, 5 colours, 2 characters per pixel, then
  // the hotspot at 2, 1.
  EXPECT_EQ(image.hotspotX, 2);
  EXPECT_EQ(image.hotspotY, 1);
  EXPECT_EQ(image.Pixel(0, 0), 0xff0000ffu);
  EXPECT_EQ(image.Pixel(1, 0) & 0xff, 0u);       // None is transparent
  EXPECT_EQ(image.Pixel(2, 0), 0x00ff88ffu);     // #0f8 widens each digit
  EXPECT_EQ(image.Pixel(0, 1), 0x12569affu);     // key c wins over m; 16-bit channels keep their high byte
  EXPECT_EQ(image.Pixel(1, 1), 0xff0000ffu);
  // Grey follows the X11 colour table, where it is 0xbe per channel, not the 0x80 of the web
  // colour. The "s border" pair before the colour is passed over.
  EXPECT_EQ(image.Pixel(2, 1), 0xbebebeffu);
}

struct BadXpm {
  const char* name;
  const char* body;     // the strings after the header
  const char* message;  // part of the expected error
};

// Makes GoogleTest print the case name instead of the raw bytes of the struct.
void PrintTo(const BadXpm& c, std::ostream* os) { *os << c.name; }

class XpmErrors : public ::testing::TestWithParam<BadXpm> {};

TEST_P(XpmErrors, AreReportedClearly) {
  // The header and braces are always well formed, so the fault comes from the body alone.
  std::string text = std::string("/* XPM */ static const char* x[] = {") + GetParam().body + "};";
  try {
    DecodeXpm(text);
    FAIL() << "decoded " << GetParam().name;
  } catch (const ResourceError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// The names go into the test names unchanged, so they must be unique and use only letters, digits
// and underscores. The count in "missing_rows" is 1 values line, 1 colour and 2 rows, hence "needs
// 4" with 3 given. "bad_hex" fails because 5 digits cannot be split evenly over three channels.
INSTANTIATE_TEST_SUITE_P(
    Damaged, XpmErrors,
    ::testing::Values(BadXpm{"no_strings", "", "no values line"},
                      BadXpm{"bad_values", R"("two by two")", "bad values line"},
                      BadXpm{"huge", R"("100000 1 1 1", ". c None", ".")", "out of range"},
                      BadXpm{"zero_width", R"("0 1 1 1", ". c None", "")", "out of range"},
                      BadXpm{"missing_rows", R"("2 2 1 1", ". c None", "..")", "needs 4"},
                      BadXpm{"extra_rows", R"("1 1 1 1", ". c None", ".", ".")", "more rows"},
                      BadXpm{"short_row", R"("2 1 1 1", ". c None", ".")", "expected 2"},
                      BadXpm{"undefined_colour", R"("1 1 1 1", ". c None", "x")", "undefined colour 'x'"},
                      BadXpm{"colour_twice", R"("1 1 2 1", ". c None", ". c #000", ".")", "defined twice"},
                      BadXpm{"bad_hex", R"("1 1 1 1", ". c #12345", ".")", "bad colour"},
                      BadXpm{"no_key", R"("1 1 1 1", ". #000", ".")", "without key"},
                      BadXpm{"hotspot_outside", R"("1 1 1 1 5 0", ". c None", ".")", "hotspot outside"},
                      BadXpm{"unterminated", R"("1 1 1 1", ". c None)", "unterminated string"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XpmImage, NeedsTheXpmHeader) {
  // The array itself is a valid 1 by 1 image, so only the absent XPM comment can cause the error.
  EXPECT_THROW(DecodeXpm(R"(static const char* x[] = {"1 1 1 1", ". c None", "."};)"), ResourceError);
}

}  // namespace
