// The "Layer Mapping" palette in the started module: the list and its role
// pictures, the role buttons of hidden and locked layers, storing a role on
// a layer without a marker, roles across save and reopen and after a
// rename, and the script verbs choose-list and layer.
#include <map>

#include "host/cli/script_runner.h"
#include "host/doc/svg_writer.h"
#include "tests/checker/plugin_fixture.h"
#include "tests/support/script_text.h"
#include "ui/layer_map_palette.h"

namespace {

constexpr const char* kLayerMap = "Layer Mapping";
enum { kCutPicture = 16735, kCreasePicture = 16736, kArtworkPicture = 16737, kOtherPicture = 16738 };

std::string FourLayers() {
  return SvgDocument(SvgLayer("Pictures", PathD("M 30,30 H 60")) +
                     SvgLayer("Guides", PathD("M 10,10 H 20"), "style=\"display:none\"") +
                     SvgLayer("Crease", PathD("M 60,70 V 130"), "sodipodi:insensitive=\"true\"") +
                     SvgLayer("Cut", PathD("M 20,70 H 140 V 130 H 20 Z")));
}

class LayerMapTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    OpenText(FourLayers());
    Show(kLayerMap);
  }

  // The list's entries: text to picture.
  std::map<std::string, int32_t> Entries() {
    std::map<std::string, int32_t> entries;
    const ADMItem* list = Dialogs().Item(Item(kLayerMap, kLayerMapList));
    for (const auto& e : list->list->entries) entries[e->text] = e->pictureId;
    return entries;
  }
  int32_t PictureOf(const std::string& name) { return Entries()[name]; }

  struct Buttons {
    int on = 0;  // id of the button that is on, 0 for none
    int enabled = 0;
  };
  Buttons RoleButtons() {
    Buttons b;
    for (int32_t id : {kLayerMapCut, kLayerMapCrease, kLayerMapArtwork, kLayerMapOther}) {
      auto state = Dialogs().Inspect(Item(kLayerMap, id));
      if (state->on) b.on = id;
      b.enabled += state->enabled;
    }
    return b;
  }
  void Choose(const std::string& name) {
    ASSERT_TRUE(Dialogs().ChooseEntry(Item(kLayerMap, kLayerMapList), std::string_view(name)));
  }
  void ShowAgain() {
    ASSERT_TRUE(Dialogs().ShowDialog(Palette(kLayerMap), false));
    Show(kLayerMap);
  }
  int RunScript(const std::string& text) {
    vlhost::ScriptRunner runner(*bench_, "test.vls");
    return vltest::RunScriptText(runner, "test.vls", text);
  }
};

TEST_F(LayerMapTest, WithoutPreferencesThePaletteSitsInTheScreensBottomRightCorner) {
  EXPECT_TRUE(InBottomRightCorner(kLayerMap, 212, 161));
}

TEST_F(LayerMapTest, TheListShowsEveryLayerWithItsRole) {
  std::map<std::string, int32_t> expected = {
      {"Cut", kCutPicture}, {"Crease", kCreasePicture}, {"Guides", kOtherPicture}, {"Pictures", kOtherPicture}};
  EXPECT_EQ(Entries(), expected);
  Buttons b = RoleButtons();
  EXPECT_EQ(b.on, 0);
  EXPECT_EQ(b.enabled, 0) << "no entry is active after a fill";
}

TEST_F(LayerMapTest, AHiddenOrLockedLayerShowsItsRoleWithTheButtonsDisabled) {
  struct Case {
    const char* layer;
    int on;
    int enabled;
  } cases[] = {
      {"Crease", kLayerMapCrease, 0},  // locked
      {"Guides", kLayerMapOther, 0},   // hidden
      {"Cut", kLayerMapCut, 4},
      {"Pictures", kLayerMapOther, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    Choose(c.layer);
    Buttons b = RoleButtons();
    EXPECT_EQ(b.on, c.on);
    EXPECT_EQ(b.enabled, c.enabled);
  }
}

TEST_F(LayerMapTest, ArtworkForALayerWithoutAMarkerShowsAtOnceAndSurvivesSaveAndReopen) {
  Choose("Pictures");
  ASSERT_TRUE(Dialogs().Press(Item(kLayerMap, kLayerMapArtwork)));
  EXPECT_EQ(PictureOf("Pictures"), kArtworkPicture) << "at once, without a refill";
  bench_->Notifiers().DeliverChanges();
  ShowAgain();
  EXPECT_EQ(PictureOf("Pictures"), kArtworkPicture) << "read back from the document";

  std::string saved = TempPath(".svg"), error;
  ASSERT_TRUE(vlhost::SaveSvg(*bench_->App().CurrentDocument(), saved, &error)) << error;
  bench_->App().CloseDocument(bench_->App().CurrentDocument());
  ASSERT_NE(bench_->App().OpenDocument(saved, &error), nullptr) << error;
  bench_->Notifiers().DeliverChanges();
  ShowAgain();
  EXPECT_EQ(PictureOf("Pictures"), kArtworkPicture);
  EXPECT_EQ(PictureOf("Cut"), kCutPicture);
}

TEST_F(LayerMapTest, ARenamedLayerWithoutAMarkerTakesItsNewNamesRole) {
  ASSERT_EQ(RunScript("layer \"Pictures\" rename \"Artwork\"\n"), 0);
  ShowAgain();
  EXPECT_EQ(PictureOf("Artwork"), kArtworkPicture);
  EXPECT_EQ(Entries().count("Pictures"), 0u);
}

TEST_F(LayerMapTest, ScriptVerbsChooseEntriesAndChangeLayers) {
  ASSERT_EQ(RunScript("layer \"Pictures\" locked\n"
                      "choose-list \"Layer Mapping\" 1 \"Pictures\"\n"),
            0);
  EXPECT_EQ(RoleButtons().enabled, 0);
  ASSERT_EQ(RunScript("layer \"Pictures\" unlocked\n"
                      "layer \"Guides\" visible\n"
                      "choose-list \"Layer Mapping\" 1 \"Guides\"\n"),
            0);
  EXPECT_EQ(RoleButtons().enabled, 4);
  EXPECT_EQ(RunScript("choose-list \"Layer Mapping\" 1 \"No Such Layer\"\n"), 2);
  EXPECT_EQ(RunScript("layer \"No Such Layer\" hidden\n"), 2);
  std::vector<vlhost::ScriptCommand> commands;
  std::string error;
  for (const char* bad : {"layer \"Cut\" dim", "layer \"Cut\" rename", "layer \"Cut\" hidden now",
                          "choose-list \"Layer Mapping\" one \"Cut\""})
    EXPECT_FALSE(vlhost::ReadScript(std::string(bad) + "\n", "t.vls", vlhost::ScriptVerbs(), &commands, &error))
        << bad;
}

}  // namespace
