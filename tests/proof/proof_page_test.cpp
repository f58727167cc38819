// The proof page's text: the model comes back byte for byte, the document's
// name cannot break out of the markup, the settings carry the palette's
// choices, and a page that cannot be written leaves nothing behind.
#include "export/proof_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "host/doc/image_codec.h"
#include "shell/plugin_codes.h"
#include "tests/support/temp_dir.h"

namespace {

// The text of the element with the given id, between its tags.
std::string Element(const std::string& html, const std::string& id) {
  size_t open = html.find("id=\"" + id + "\"");
  if (open == std::string::npos) return {};
  // The text ends at the next closing script tag, so this works only for script elements whose
  // content holds no such tag itself.
  size_t start = html.find('>', open) + 1, end = html.find("</script>", start);
  return html.substr(start, end - start);
}

nlohmann::json Settings(const std::string& html) {
  // With exceptions turned off, malformed text gives a discarded value and does not throw.
  return nlohmann::json::parse(Element(html, "settings"), nullptr, false);
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

// The page the tests start from; they copy it and change the field under test.
const ProofPage kPage = {"Tray", {0.2f, 0.4f, 0.6f, 1.0f}, 9, 0.0, 1.0};

TEST(ProofPage, ModelComesBackByteForByte) {
  // Every length modulo 3, and bytes that base64 maps to its last digits.
  for (std::string glb : {std::string("g"), std::string("gl"), std::string("glT"), std::string("\xff\xfe\x00\x3e", 4),
                          std::string(1000, '\xfb')}) {
    std::vector<uint8_t> back;
    ASSERT_TRUE(vlhost::Base64Decode(Element(ProofPageHtml(glb, kPage), "model"), &back)) << glb.size();
    // Compares whole strings with their lengths, so the zero byte in the fourth model counts as
    // well.
    EXPECT_EQ(std::string(back.begin(), back.end()), glb);
  }
}

TEST(ProofPage, NameCannotBreakOutOfTheMarkup) {
  const std::string name = "Lid </script><script>alert(1)</script> & \"box\" </title>";
  ProofPage page = kPage;
  page.title = name.c_str();
  const std::string plain = ProofPageHtml("glb", kPage), html = ProofPageHtml("glb", page);
  // The page has script elements of its own, so the count is compared with that of a harmless
  // name. Unescaped, this name would add two closing tags.
  EXPECT_EQ(Count(html, "</script>"), Count(plain, "</script>"));
  EXPECT_EQ(Count(html, "</title>"), 1u);
  EXPECT_NE(html.find("<title>Lid &lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;box&quot; "
                      "&lt;/title&gt;</title>"),
            std::string::npos);
  // Escaping for the settings must lose nothing: once parsed, the title is the name as given.
  EXPECT_EQ(Settings(html)["title"], name);
}

TEST(ProofPage, BackgroundIsThePalettesColourWithinRange) {
  struct Case {
    float in[3];
    double out[3];
    const char* css;
  } cases[] = {
      {{0.2f, 0.4f, 0.6f}, {0.2, 0.4, 0.6}, "#336699"},
      {{-1.0f, 2.0f, NAN}, {0.0, 1.0, 0.0}, "#00ff00"},
  };
  // In the first case 0.2 * 255 = 51, which is 33 in hexadecimal, and 0.4 and 0.6 give 66 and 99.
  // In the second, values outside 0 to 1 are clamped and NaN becomes 0.
  for (const Case& c : cases) {
    ProofPage page = kPage;
    for (int i = 0; i < 3; i++) page.background[i] = c.in[i];
    const std::string html = ProofPageHtml("glb", page);
    nlohmann::json bg = Settings(html)["background"];
    // The tolerance covers the float inputs, as 0.2f is not exactly 0.2.
    for (int i = 0; i < 3; i++) EXPECT_NEAR(bg[i].get<double>(), c.out[i], 1e-6) << c.css;
    EXPECT_NE(html.find(std::string("background: ") + c.css), std::string::npos) << c.css;
  }
}

TEST(ProofPage, ViewpointsFollowTheOrientationPopup) {
  nlohmann::json settings = Settings(ProofPageHtml("glb", kPage));
  const nlohmann::json& views = settings["viewpoints"];
  ASSERT_EQ(views.size(), 10u);
  struct Case {
    int position;
    const char* name;
    double x, y;
  } cases[] = {{0, "Front", 20, 0}, {2, "Front-right", 20, 315}, {4, "Back-left", 20, 135},
               {7, "Right", 20, 270}, {8, "Top", 90, 0}, {9, "Bottom", -90, 0}};
  // The position is the index in the page's list, which the viewpoint setting refers to.
  for (const Case& c : cases) {
    EXPECT_EQ(views[c.position]["name"], c.name);
    EXPECT_EQ(views[c.position]["x"], c.x) << c.name;
    EXPECT_EQ(views[c.position]["y"], c.y) << c.name;
  }
  // The page opens on the palette's preset: 9 is "Bottom", 7 "Front-right".
  EXPECT_EQ(settings["viewpoint"], 9);
  ProofPage page = kPage;
  page.orientationPreset = 7;
  // Preset 7 becomes position 2, the "Front-right" entry above. Preset 9 alone would not show the
  // mapping, because its position is also 9.
  EXPECT_EQ(Settings(ProofPageHtml("glb", page))["viewpoint"], 2);
}

TEST(ProofPage, FailedWriteLeavesNothing) {
  const std::filesystem::path dir = vltest::TestTempDir("proof_page");
  const std::filesystem::path missingFolder = dir / "no such folder" / "page.html";
  EXPECT_EQ(WriteProofPage(missingFolder.c_str(), "glb", kPage), kInternalHostErr);
  // The writer must not create the missing folder either.
  EXPECT_FALSE(std::filesystem::exists(missingFolder.parent_path()));

  // A folder in the page's place stays as it was, with no partial file beside it.
  const std::filesystem::path taken = dir / "taken.html";
  std::filesystem::create_directory(taken);
  // The target name is held by a directory, so the page cannot take its place.
  EXPECT_EQ(WriteProofPage(taken.c_str(), "glb", kPage), kInternalHostErr);
  EXPECT_TRUE(std::filesystem::is_directory(taken));

  const std::filesystem::path empty = dir / "empty.html";
  EXPECT_EQ(WriteProofPage(empty.c_str(), "", kPage), kMissingDataErr);
  EXPECT_EQ(WriteProofPage(nullptr, "glb", kPage), kMissingDataErr);
  // The one entry left is the directory taken.html: no partial file remains from the failed write,
  // and the empty model created no empty.html. This count has to come before the successful write
  // below, which adds a file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

  const std::filesystem::path good = dir / "good.html";
  ASSERT_EQ(WriteProofPage(good.c_str(), "glb", kPage), kNoErr);
  // Binary mode keeps the bytes as written, so the file can be compared exactly with the generated
  // text.
  std::ifstream in(good, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), ProofPageHtml("glb", kPage));
}

}  // namespace
