// A plug-in host serving the document suites (with the undo hooks) over an
// application whose documents come from the fixtures here; the tests call the
// suites through the C tables acquired from the host's registry.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/core/plugin_host.h"
#include "host/doc/document.h"
#include "host/suites/application.h"
#include "host_suites.h"
#include "tests/support/document_text.h"

namespace vltest {

class SuiteTest : public ::testing::Test {
 protected:
  SuiteTest();
  ~SuiteTest() override;

  // Opens a fixture and makes it current.
  vlhost::Document* Open(const std::string& name);
  // The art of the current document with that SVG id (null when none).
  vlhost::Art* ArtById(const std::string& id) const;
  HostArtRef RefById(const std::string& id) const { return reinterpret_cast<HostArtRef>(ArtById(id)); }

  vlhost::PluginHost host_;
  vlhost::Application app_;

  const HostArtSuite* art_;
  const HostPathSuite* path_;
  const HostPathStyleSuite* pathStyle_;
  const HostLayerSuite* layer_;
  const HostArtSetSuite* artSet_;
  const HostMatchingArtSuite* matching_;
  const HostArrayMemorySuite* mdMemory_;
  const HostTagSuite* tag_;
  const HostRasterSuite* raster_;
  const HostRasterizeSuite* rasterize_;
  const HostDocumentSuite* document_;
  const HostDocumentViewSuite* view_;
  const HostUndoSuite* undo_;
  const HostShapeConstructionSuite* shape_;
  const HostRealMathSuite* math_;
  const HostTransformArtSuite* transform_;

 private:
  template <class T>
  const T* Acquire(const char* name);
  std::vector<std::pair<std::string, int32_t>> held_;
};

}  // namespace vltest
