// Menu groups and items: the host's palette group of each version, the
// probe's submenu, check marks and enabled states, and the suite's refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "host/core/plugin_host.h"
#include "host/suites/menu_suite.h"
#include "tests/app/probe_bench.h"

namespace vltest {
namespace {

using vlhost::MenuSuite;

std::vector<std::string> Texts(MenuSuite& menus, const HostMenuGroup* group) {
  std::vector<std::string> texts;
  for (HostMenuItem* item : menus.ItemsOf(group)) texts.push_back(item->text);
  return texts;
}

TEST(Menus, EachHostVersionHasItsPaletteGroup) {
  const struct {
    int host;
    const char* present;
    const char* absent;
  } cases[] = {{8, "Palettes", "Tool Palettes"}, {9, "Palettes", "Tool Palettes"}, {10, "Tool Palettes", "Palettes"}};
  for (const auto& c : cases) {
    vlhost::HostOptions options;
    options.hostVersion = c.host;
    vlhost::PluginHost host(options);
    MenuSuite menus(host);
    EXPECT_NE(menus.FindGroup(c.present), nullptr) << c.host;
    EXPECT_EQ(menus.FindGroup(c.absent), nullptr) << c.host;
  }
}

TEST(Menus, SubmenuUnderThePaletteGroupInOrder) {
  ProbeBench bench;
  ASSERT_EQ(bench->Start(), kNoErr);
  MenuSuite& menus = bench->Menus();
  HostMenuGroup* palettes = menus.FindGroup("Tool Palettes");
  EXPECT_EQ(Texts(menus, palettes), (std::vector<std::string>{"-", "Probe"}));
  HostMenuGroup* probe = menus.FindGroup("Probe Menu");
  ASSERT_NE(probe, nullptr);
  ASSERT_NE(probe->parent, nullptr);
  EXPECT_EQ(probe->parent->text, "Probe");
  EXPECT_EQ(probe->parent->submenu, probe);
  EXPECT_EQ(Texts(menus, probe), (std::vector<std::string>{"Probe Toggle", "Probe New Document", "Probe Export",
                                                           "Probe Save", "Probe Fail", "Probe Disabled"}));
  // The parent of a submenu and a separator are no commands.
  EXPECT_EQ(menus.FindCommand("Probe"), nullptr);
  EXPECT_EQ(menus.FindCommand("-"), nullptr);
}

TEST(Menus, ChoosingTheToggleTwiceChecksAndUnchecksIt) {
  ProbeBench bench;
  ASSERT_EQ(bench->Start(), kNoErr);
  HostMenuItem* toggle = bench->Menus().FindCommand("Probe Toggle");
  ASSERT_NE(toggle, nullptr);
  EXPECT_FALSE(toggle->checked);
  bench.TakeLines();
  EXPECT_EQ(bench->Menus().Choose(toggle), kNoErr);
  EXPECT_TRUE(toggle->checked);
  EXPECT_EQ(bench->Menus().Choose(toggle), kNoErr);
  EXPECT_FALSE(toggle->checked);
  EXPECT_EQ(bench.TakeLines(), (std::vector<std::string>{"menu Probe Toggle", "menu Probe Toggle"}));
}

TEST(Menus, ADisabledItemCannotBeChosen) {
  ProbeBench bench;
  ASSERT_EQ(bench->Start(), kNoErr);
  HostMenuItem* disabled = bench->Menus().FindCommand("Probe Disabled");
  ASSERT_NE(disabled, nullptr);
  EXPECT_FALSE(disabled->enabled);
  bench.TakeLines();
  EXPECT_EQ(bench->Menus().Choose(disabled), kBadParameterErr);
  EXPECT_TRUE(bench.TakeLines().empty());
}

TEST(Menus, TheSuiteRefusesBadRequestsAndCutsLongTexts) {
  ProbeBench bench;
  auto* suite = bench.Table<HostMenuSuite>("AI Menu Suite");
  PluginRef self = bench->Host().Self();
  unsigned char text[256] = {3, 'a', 'b', 'c'};
  HostMenuItemRef item = nullptr, separator = nullptr;
  HostMenuGroupRef group = nullptr;
  EXPECT_EQ(suite->AddMenuItem(self, "x", "No Such Group", text, 0, &item), kNotFoundErr);
  EXPECT_EQ(suite->AddMenuGroup(self, "Tool Palettes", 0, nullptr, &group), kBadParameterErr);
  ASSERT_EQ(suite->AddMenuItem(self, "abc", "Tool Palettes", text, 0, &item), kNoErr);
  ASSERT_EQ(suite->AddMenuGroup(self, "Sub", 0, item, &group), kNoErr);
  EXPECT_EQ(suite->AddMenuGroup(self, "Second Sub", 0, item, &group), kBadParameterErr);
  unsigned char dash[] = {1, '-'};
  ASSERT_EQ(suite->AddMenuItem(self, "sep", "Tool Palettes", dash, 0, &separator), kNoErr);
  EXPECT_EQ(suite->AddMenuGroup(self, "Under Separator", 0, separator, &group), kBadParameterErr);
  int32_t on = -1;
  EXPECT_EQ(suite->IsItemChecked(reinterpret_cast<HostMenuItemRef>(&on), &on), kBadParameterErr);

  // 127 two-byte characters and one more do not fit 255 bytes: the cut keeps
  // 127 whole characters.
  std::string longText;
  for (int i = 0; i < 128; ++i) longText += "\xC3\xA9";
  vlhost::ToLengthPrefixed(longText, text);
  EXPECT_EQ(text[0], 254);
  EXPECT_EQ(vlhost::FromLengthPrefixed(text), longText.substr(0, 254));
}

}  // namespace
}  // namespace vltest
