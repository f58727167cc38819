// `vlhost heal`: what it prints and writes for a drawing with faults, and what
// it refuses without writing anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
                            "  healed: 0 shared edges creased, 0 duplicates removed, 0 ends joined, 0 gaps closed, "
                            "1 crease extended\n");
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
