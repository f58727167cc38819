// The export's world in one fixture: a plug-in host serving the document
// suites over fixture documents, the plug-in's suite slots filled from it
// (with a recording User suite and fixed indexed strings), the parameter
// blocks, the layer role list and a viewer window with its GL context.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "art_suites.h"
#include "host/core/plugin_host.h"
#include "host/doc/document.h"
#include "host/platform/platform.h"
#include "host/suites/application.h"
#include "model/model_records.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_globals.h"
#include "ui/view_environment.h"
#include "ui/view_object.h"

struct Rgb {
  int r, g, b;
};
constexpr int kTolerance = 3;
::testing::AssertionResult Near(Rgb actual, Rgb expected);

// What the plug-in told the host's progress display.
struct ProgressLog {
  std::string text;
  int32_t current = -1, total = -1;
  int32_t closes = 0;
  bool cancel = false;  // answer of the cancel test
};
extern ProgressLog gProgressLog;

class ExportTest : public ::testing::Test {
 protected:
  static constexpr int kViewerSize = 64;

  void SetUp() override;
  void TearDown() override;

  vlhost::Document* Open(const std::string& name);
  vlhost::Layer* LayerNamed(const std::string& title) const;
  // Appends a record to the layer role list.
  void AddRole(const std::string& name, int32_t role);
  // A model of one square cut panel of half side `half` around (0, 0), built
  // through the model's own steps, with its frame copied to the view.
  void BuildSquarePanel(double half);
  // The raster's pixel size and its RGB pixels, rows from the top.
  void ReadRaster(HostArtRef raster, int32_t* width, int32_t* height, std::vector<uint8_t>* rgb) const;
  // Live plug-in blocks of the host's block memory.
  size_t LiveBlocks() { return host_.Blocks().LiveBlocks(); }
  size_t LiveBlocksNamed(const std::string& name) {
    auto byName = host_.Blocks().LiveBlocksByName();
    return byName.count(name) ? byName[name] : 0;
  }

  vlhost::PluginHost host_{vlhost::HostOptions{}};
  vlhost::Application app_;
  ModelState* model_ = nullptr;
  ViewEnvironment env_{};
  DisplayControls controls_{};
  DocumentData document_{};
  ViewObject view_{};
  PluginGlobals globals_{};
  PlatWindow window_ = nullptr;
  PlatGLContext context_ = nullptr;

 private:
  std::vector<std::pair<std::string, int32_t>> held_;
};
