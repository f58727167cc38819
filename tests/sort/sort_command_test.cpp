// `vlhost sort`: exit status, messages, and what is written (or not) for good
// and bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/cli/sort_command.h"
#include "host/doc/svg_reader.h"
#include "host/sort/sort_rules.h"
#include "tests/sort/command_fixture.h"

namespace vlhost {
namespace {

namespace fs = std::filesystem;

const char* kUnlayered =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100pt' height='100pt' viewBox='0 0 100 100'>"
    "<path d='M0 0 L50 0' stroke='red' fill='none'/><path d='M0 10 L50 10' stroke='red' fill='none'/>"
    "<path d='M0 20 L50 20' stroke='green' fill='none'/><path d='M0 30 L50 30' stroke='orange' fill='none'/>"
    "</svg>";

const char* kLayered =
    "<svg xmlns='http://www.w3.org/2000/svg' xmlns:inkscape='http://www.inkscape.org/namespaces/inkscape'"
    " width='100pt' height='100pt'>\n  <g inkscape:groupmode='layer' inkscape:label='Cut'>"
    "<path d='M0 0 L50 0' stroke='green'/></g>\n</svg>\n";

class SortCommand : public vltest::CommandFixture {
 protected:
  SortCommand() : CommandFixture("sortcmd", RunSortCommand) {}
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(SortCommand, SortsWritesAndReports) {
  std::string doc = File("in.svg", kUnlayered), out = Path("out.svg");
  ASSERT_EQ(Run({doc, "-o", out}), 0) << err_.str();
  EXPECT_NE(out_.str().find("Cut: 2 paths"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("Crease: 1 path\n"), std::string::npos);
  EXPECT_NE(out_.str().find("\"cut stroke=#ff0000~0.35\": 2 paths"), std::string::npos);
  EXPECT_NE(err_.str().find("warning: no rule places stroke #ffa500 (1 path left in place)"), std::string::npos)
      << err_.str();
  OpenResult r = OpenSvg(out);
  ASSERT_TRUE(r.doc) << r.error;
  ASSERT_TRUE(r.doc->FindLayer("Cut"));
  EXPECT_EQ(r.doc->LayerArtSet(r.doc->FindLayer("Cut")).size(), 2u);
}

TEST_F(SortCommand, RulesFileReplacesTheBuiltinRules) {
  std::string doc = File("in.svg", kUnlayered), out = Path("out.svg");
  std::string rules = File("rules.txt", "crease stroke=orange\n");
  ASSERT_EQ(Run({"--rules", rules, doc, "-o", out}), 0) << err_.str();
  EXPECT_NE(out_.str().find("Cut: 0 paths"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("Crease: 1 path\n"), std::string::npos);
  EXPECT_NE(err_.str().find("no rule places stroke #ff0000 (2 paths left in place)"), std::string::npos);
}

TEST_F(SortCommand, AlreadyLayeredDocumentIsCopiedUnchanged) {
  std::string doc = File("in.svg", kLayered), out = Path("out.svg");
  ASSERT_EQ(Run({doc, "-o", out}), 0) << err_.str();
  EXPECT_EQ(Slurp(out), kLayered);
  EXPECT_NE(out_.str().find("already layered (layer \"Cut\"): left as it is"), std::string::npos);
}

TEST_F(SortCommand, ALayeredDrawingOfAnotherFormatIsWrittenAsSvg) {
  std::string doc = File("in.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nCut\n10\n0\n20\n0\n11\n5\n21\n0\n"
                                   "0\nENDSEC\n0\nEOF\n");
  std::string out = Path("out.svg");
  ASSERT_EQ(Run({doc, "-o", out}), 0) << err_.str();
  OpenResult reread = OpenSvg(out);
  ASSERT_TRUE(reread.doc) << reread.error;
  ASSERT_TRUE(reread.doc->FindLayer("Cut"));
  EXPECT_EQ(reread.doc->LayerArtSet(reread.doc->FindLayer("Cut")).size(), 1u);
}

TEST_F(SortCommand, BadInputExitsTwoAndWritesNothing) {
  std::string doc = File("in.svg", kUnlayered), out = Path("out.svg");
  File("bad.svg", "<svg><path d='M0 0'");
  File("bad_rules.txt", "# ok\ncut stroke=reddish\n");
  struct Case {
    std::vector<std::string> args;
    std::string message;  // in the error output
  } cases[] = {
      {{}, "no document given"},
      {{doc}, "no output file given (-o OUT.svg)"},
      {{doc, "-o"}, "-o needs a file name"},
      {{doc, "-o", out, "-o", out}, "-o given twice"},
      {{doc, "-o", out, "--fast"}, "unknown option \"--fast\""},
      {{doc, doc, "-o", out}, "one document only"},
      {{Path("missing.svg"), "-o", out}, Path("missing.svg") + ": "},
      {{Path("bad.svg"), "-o", out}, Path("bad.svg") + ": malformed XML"},
      {{doc, "-o", out, "--rules", Path("bad_rules.txt")}, Path("bad_rules.txt") + ":2: bad colour \"reddish\""},
      {{doc, "-o", out, "--rules", Path("no_rules.txt")}, Path("no_rules.txt") + ": "},
      {{doc, "-o", Path("no/such/dir/out.svg")}, Path("no/such/dir/out.svg")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.message;
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_EQ(out_.str(), "");
    EXPECT_FALSE(fs::exists(out)) << c.message;
  }
  // Only the input files are left: no temporary output either.
  size_t files = 0;
  for (auto& e : fs::recursive_directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 3u);
}

TEST_F(SortCommand, HelpDescribesTheRulesAndListsTheBuiltinOnes) {
  ASSERT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out_.str().find("usage: vlhost sort DOC.svg -o OUT.svg [--rules FILE]"), std::string::npos);
  EXPECT_NE(out_.str().find("idprefix=TEXT"), std::string::npos);
  EXPECT_NE(out_.str().find(kBuiltinSortRulesText), std::string::npos);
}

}  // namespace
}  // namespace vlhost
