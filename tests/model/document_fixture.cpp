#include "document_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/suites/application.h"
#include "model/base_plane_tool.h"

void DocumentTest::SetUp() {
  Bench().Dialogs().SetModalPresenter([this](const ADMDialog& dialog) {
    ShownDialog shown{dialog.title, {}};
    for (const auto& item : dialog.items) shown.texts.push_back(item->text);
    shown_.push_back(shown);
    return 1;
  });
  ASSERT_EQ(host_.Open(), kNoErr);
}

void DocumentTest::TearDown() {
  host_.Close();
  EXPECT_EQ(host_.LeakReport(), "");
  for (const std::string& f : tempFiles_) std::filesystem::remove(f);
}

vlhost::Document* DocumentTest::Open(const std::string& name) {
  std::string error;
  vlhost::Document* doc = Bench().App().OpenDocument(std::string(VL_MODEL_FIXTURES) + "/" + name, &error);
  EXPECT_NE(doc, nullptr) << error;
  return doc;
}

vlhost::Document* DocumentTest::OpenText(const std::string& svg) {
  std::string path = (std::filesystem::temp_directory_path() /
                      ("vl3d-model-" + std::to_string(getpid()) + "-" + std::to_string(tempFiles_.size()) + ".svg"))
                         .string();
  std::ofstream(path) << svg;
  tempFiles_.push_back(path);
  std::string error;
  vlhost::Document* doc = Bench().App().OpenDocument(path, &error);
  EXPECT_NE(doc, nullptr) << error;
  return doc;
}

vlhost::Document* DocumentTest::Doc() const {
  return vlhost::Application::Current() ? vlhost::Application::Current()->CurrentDocument() : nullptr;
}

vlhost::Layer* DocumentTest::LayerTitled(const std::string& title) const {
  return Doc() ? Doc()->FindLayer(title) : nullptr;
}

HostLayerRef DocumentTest::LayerRef(const std::string& title) const {
  return reinterpret_cast<HostLayerRef>(LayerTitled(title));
}

vlhost::Art* DocumentTest::ArtById(const std::string& id) const {
  vlhost::Document* doc = Doc();
  for (size_t i = 0; doc && i < doc->LayerCount(); ++i)
    for (vlhost::Art* a : doc->LayerArtSet(doc->LayerAt(i)))
      if (a->Id() == id) return a;
  return nullptr;
}

HostArtRef DocumentTest::ArtRef(const std::string& id) const {
  return reinterpret_cast<HostArtRef>(ArtById(id));
}

std::vector<std::string> DocumentTest::ErrorMessages() const {
  std::vector<std::string> messages;
  for (const auto& shown : shown_)
    if (shown.texts.size() > 1) messages.push_back(shown.texts[1]);
  return messages;
}

HostToolRef DocumentTest::AddTool() {
  HostInterfaceMessage message{};
  message.d.self = globals_.self;
  message.d.basic = globals_.basic;
  EXPECT_EQ(AddBasePlaneTool(&message), kNoErr);
  return globals_.basePlaneTool;
}

HostToolMessage DocumentTest::ToolMessage(float x, float y) const {
  HostToolMessage message{};
  message.d.self = globals_.self;
  message.d.basic = globals_.basic;
  message.tool = globals_.basePlaneTool;
  message.cursor = {x, y};
  return message;
}
