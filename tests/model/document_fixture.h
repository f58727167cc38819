// The model's document readers and writers in process, over the host's real
// suites (the model host of the tools, with the dialogs the plug-in shows
// recorded), and documents opened from fixtures/.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art_suites.h"
#include "host/doc/document.h"
#include "shell/plugin_globals.h"
#include "tests/support/document_text.h"
#include "tools/model_host.h"

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens fixtures/NAME and makes it current.
  vlhost::Document* Open(const std::string& name);
  // Writes the SVG text to a temporary file and opens it.
  vlhost::Document* OpenText(const std::string& svg);
  vlhost::Document* Doc() const;

  // The layer with that title (null when none), as the host and as a handle.
  vlhost::Layer* LayerTitled(const std::string& title) const;
  HostLayerRef LayerRef(const std::string& title) const;
  // The art of the current document with that SVG id (null when none).
  vlhost::Art* ArtById(const std::string& id) const;
  HostArtRef ArtRef(const std::string& id) const;
  // The error dialog messages shown so far.
  std::vector<std::string> ErrorMessages() const;

  // The base plane tool as the plug-in registers it, and a message for it.
  HostToolRef AddTool();
  HostToolMessage ToolMessage(float x, float y) const;

  vlhost::Workbench& Bench() { return host_.Bench(); }

  struct ShownDialog {
    std::string title;
    std::vector<std::string> texts;
  };
  vltool::ModelHost host_{vlhost::WorkbenchOptions{}};
  PluginGlobals& globals_ = host_.Globals();
  std::vector<ShownDialog> shown_;
  std::vector<std::string> tempFiles_;
};

using vltest::SvgDocument;
using vltest::SvgLayer;
using vltest::Title;
