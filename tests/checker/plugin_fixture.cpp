#include "tests/checker/plugin_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

void PluginTest::SetUp() { ASSERT_EQ(bench_->Start(), kNoErr); }

void PluginTest::TearDown() {
  EXPECT_EQ(bench_->Stop(), kNoErr);
  EXPECT_EQ(bench_->LeakReport(), "");
  for (const std::string& f : tempFiles_) std::filesystem::remove(f);
}

ADMDialogRef PluginTest::Palette(const std::string& name) {
  ADMDialogRef dialog = Dialogs().FindDialog(name);
  EXPECT_NE(dialog, nullptr) << "no palette " << name;
  return dialog;
}

ADMItemRef PluginTest::Item(const std::string& palette, int32_t id) {
  ADMItemRef item = Dialogs().FindItem(Palette(palette), id);
  EXPECT_NE(item, nullptr) << palette << " has no item " << id;
  return item;
}

void PluginTest::Show(const std::string& palette) {
  ASSERT_TRUE(Dialogs().ShowDialog(Palette(palette), true));
}

::testing::AssertionResult PluginTest::InBottomRightCorner(const std::string& palette, int32_t width,
                                                           int32_t height) {
  const ADMRect& screen = Dialogs().ScreenBounds();
  const ADMRect& b = Dialogs().Dialog(Palette(palette))->bounds;
  if (b.left == screen.right - width && b.top == screen.bottom - height && b.right == screen.right &&
      b.bottom == screen.bottom)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << palette << " at " << b.left << ", " << b.top << " .. " << b.right << ", "
                                       << b.bottom << "; the screen ends at " << screen.right << ", "
                                       << screen.bottom;
}

std::string PluginTest::TempPath(const std::string& suffix) {
  std::string path = (std::filesystem::temp_directory_path() /
                      ("vl3d-checker-" + std::to_string(getpid()) + "-" + std::to_string(tempFiles_.size()) + suffix))
                         .string();
  tempFiles_.push_back(path);
  return path;
}

vlhost::Document* PluginTest::OpenText(const std::string& svg) {
  std::string path = TempPath(".svg");
  std::ofstream(path) << svg;
  std::string error;
  vlhost::Document* doc = bench_->App().OpenDocument(path, &error);
  EXPECT_NE(doc, nullptr) << error;
  bench_->Notifiers().DeliverChanges();
  return doc;
}

std::vector<std::string> PluginTest::ErrorMessages() const {
  std::vector<std::string> messages;
  for (const auto& shown : bench_.Shown())
    if (shown.name == "Error Dialog" && shown.texts.size() > 1) messages.push_back(shown.texts[1]);
  return messages;
}

std::string PathD(const std::string& d) {
  return "<path d=\"" + d + "\" style=\"fill:none;stroke:#000000;stroke-width:0.5\"/>\n";
}
