// `vlhost heal`: what it prints and writes for a drawing with faults, and what
// it refuses without writing anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "host/cli/heal_command.h"
#include "host/doc/svg_reader.h"
#include "host/sort/layer_roles.h"
#include "tests/sort/command_fixture.h"

namespace vlhost {
namespace {

namespace fs = std::filesystem;

// A 100 x 60 pt card whose crease stops 2 mm short of the right edge, and a
// stray crease in the middle of the left panel.
const char* kCard =
    "<svg xmlns='http://www.w3.org/2000/svg' xmlns:inkscape='http://www.inkscape.org/namespaces/inkscape'"
    " width='200pt' height='200pt' viewBox='0 0 200 200'>"
    "<g inkscape:groupmode='layer' inkscape:label='Cut'><path d='M 20,20 H 120 V 80 H 20 Z' stroke='red' fill='none'/></g>"
    "<g inkscape:groupmode='layer' inkscape:label='Crease'><path d='M 70,20 V 74.33' stroke='blue' fill='none'/>"
    "<path d='M 30,50 H 40' stroke='blue' fill='none'/></g></svg>";

class HealCommand : public vltest::CommandFixture {
 protected:
  HealCommand() : CommandFixture("healcmd", RunHealCommand) {}
};

TEST_F(HealCommand, HealsWritesAndReportsEveryChange) {
  std::string in = File("card.svg", kCard), out = Path("healed.svg");
  ASSERT_EQ(Run({in, "-o", out}), 0) << err_.str();
  EXPECT_EQ(out_.str(), in + " -> " + out +
                            "\n  crease extended by 2.00 mm to the line ahead at 70,80 pt\n"
                            "  healed: 0 shared edges creased, 0 duplicates removed, 0 cuts opened under creases, "
                            "0 ends joined, 0 gaps closed, 1 crease extended\n");
  EXPECT_EQ(err_.str(),
            "vlhost heal: warning: 2 line ends (0 cut, 2 crease) touch no other line; the fold leaves out such "
            "dangling lines: at 30,50 pt, 40,50 pt\n");
  OpenResult healed = OpenSvg(out);
  ASSERT_TRUE(healed.doc) << healed.error;
  const Art* crease = RolePaths(*healed.doc, LayerRoleCode::Crease)[0];
  EXPECT_NEAR(crease->Segments().back().p.y, 200 - 80, 1e-4);

  // A gap of 1 mm reaches no further than that.
  ASSERT_EQ(Run({in, "-o", out, "--gap", "1"}), 0);
  EXPECT_NE(out_.str().find("nothing to heal"), std::string::npos) << out_.str();
}

// A window drawn closed on the cut layer with its flap's crease on top of its
// lower edge: the healed file is valid SVG in which only the window's cut
// changed, now open where the crease lies, from one end of it round to the other.
TEST_F(HealCommand, TakesTheCutOutUnderACreaseAndChangesNothingElse) {
  const std::string in = std::string(VL_FOLD_FIXTURES) + "/window-flap-drawn-closed.svg", out = Path("healed.svg");
  ASSERT_EQ(Run({in, "-o", out}), 0) << err_.str();
  EXPECT_NE(out_.str().find("\n  cut under a crease taken out (10.58 mm long), the crease hinges there at "),
            std::string::npos)
      << out_.str();
  EXPECT_EQ(err_.str(), "");

  auto text = [](const std::string& file) {
    std::ifstream f(file);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  const std::string before = text(in), after = text(out);
  const std::regex element("<(path|rect) [^>]*>");
  size_t elements = 0;
  for (auto it = std::sregex_iterator(before.begin(), before.end(), element); it != std::sregex_iterator(); ++it) {
    const std::string path = it->str();
    ++elements;
    if (path.find("id=\"cut-window\"") != std::string::npos)
      EXPECT_EQ(after.find(path), std::string::npos) << "the window's cut is healed";
    else
      EXPECT_NE(after.find(path), std::string::npos) << path << " is written as it was";
  }
  EXPECT_EQ(elements, 8u);  // the artwork, two creases, three cuts

  OpenResult healed = OpenSvg(out);
  ASSERT_TRUE(healed.doc) << healed.error;
  EXPECT_TRUE(healed.warnings.empty());
  std::vector<const Art*> window;
  for (const Art* cut : RolePaths(*healed.doc, LayerRoleCode::Cut))
    if (cut->Segments().size() == 6) window.push_back(cut);
  ASSERT_EQ(window.size(), 1u);
  EXPECT_FALSE(window[0]->Closed());
  EXPECT_EQ(window[0]->Id(), "cut-window");
  const Point drawn[] = {{145, 85}, {135, 85}, {135, 35}, {185, 35}, {185, 85}, {175, 85}};  // y down, 120 pt page
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(window[0]->Segments()[i].p.x, drawn[i].x, 1e-4) << i;
    EXPECT_NEAR(window[0]->Segments()[i].p.y, 120 - drawn[i].y, 1e-4) << i;
  }
  EXPECT_EQ(RolePaths(*healed.doc, LayerRoleCode::Cut).size(), 3u);
}

TEST_F(HealCommand, RefusesBadUsageAndUnreadableDocumentsWithoutWriting) {
  std::string in = File("card.svg", kCard), out = Path("healed.svg");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "vlhost heal: no document given\n"},
      {{in}, "vlhost heal: no output file given (-o OUT.svg)\n"},
      {{in, "-o", out, "--gap", "-1"}, "vlhost heal: --gap takes millimetres from 0 to 100, not \"-1\"\n"},
      {{in, "-o", out, "--gap", "3", "--gap", "4"}, "vlhost heal: --gap given twice\n"},
      {{in, "-o", out, "--sort"}, "vlhost heal: unknown option \"--sort\"\n"},
      {{File("bad.svg", "<svg"), "-o", out}, "vlhost heal: "},
      {{in, "-o", (dir_ / "no" / "such" / "dir.svg").string()}, "vlhost heal: "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.message;
    EXPECT_EQ(err_.str().rfind(c.message, 0), 0u) << err_.str();
    EXPECT_FALSE(fs::exists(out)) << c.message;
  }
}

}  // namespace
}  // namespace vlhost
