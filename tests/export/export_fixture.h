// The export's world in one fixture: over the shared drawing fixture (the
// parameter blocks and a viewer window with its GL context), a plug-in host
// serving the document suites over fixture documents, the plug-in's suite
// slots filled from it (with a recording User suite and fixed indexed
// strings), the plug-in globals and the layer role list.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "art_suites.h"
#include "host/core/plugin_host.h"
#include "host/doc/document.h"
#include "host/suites/application.h"
#include "shell/plugin_globals.h"
#include "tests/support/plugin_gl_fixture.h"

using vltest::kTolerance;
using vltest::Near;
using vltest::Rgb;

// What the plug-in told the host's progress display.
struct ProgressLog {
  std::string text;
  int32_t current = -1, total = -1;
  int32_t closes = 0;
  bool cancel = false;  // answer of the cancel test
};
extern ProgressLog gProgressLog;

class ExportTest : public vltest::PluginGlTest {
 protected:
  static constexpr int kViewerSize = 64;

  ExportTest() : PluginGlTest(kViewerSize, {1, 0, 0, 1}, {0, 1, 0, 1}) {}
  void SetUp() override;
  void TearDown() override;
  vlhost::BlockMemory& Memory() override { return host_.Blocks(); }

  vlhost::Document* Open(const std::string& name);
  vlhost::Layer* LayerNamed(const std::string& title) const;
  // Appends a record to the layer role list.
  void AddRole(const std::string& name, int32_t role);
  // A new current document whose view is at `zoom` around (300, 400), and
  // the model of one square cut panel of half side 50 around (0, 0), built
  // through the model's own steps, with its frame copied to the view.
  vlhost::Document* NewPanelDocument(double zoom);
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
  PluginGlobals globals_{};

 private:
  std::vector<std::pair<std::string, int32_t>> held_;
};
