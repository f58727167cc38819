// The suite test fixture.
#include "suite_fixture.h"

#include <cstring>

#include "host/suites/document_suites.h"

namespace vltest {

// Sets up a host with the document suites and undo hooks, then fetches the suite tables that the
// tests call. Registration has to come before the Acquire calls, which look the suites up in the
// host. Acquire notes each name and version in held_, and the destructor releases them from there
// before it checks for leaks. Open and ArtById work on the application's current document.
SuiteTest::SuiteTest() : host_(vlhost::HostOptions{}) {
  vlhost::RegisterDocumentSuites(host_);
  vlhost::InstallUndoHooks(host_);
  art_ = Acquire<HostArtSuite>("AI Art Suite");
  path_ = Acquire<HostPathSuite>("AI Path Suite");
  pathStyle_ = Acquire<HostPathStyleSuite>("AI Path Style Suite");
  layer_ = Acquire<HostLayerSuite>("AI Layer Suite");
  artSet_ = Acquire<HostArtSetSuite>("AI Art Set Suite");
  matching_ = Acquire<HostMatchingArtSuite>("AI Matching Art Suite");
  mdMemory_ = Acquire<HostArrayMemorySuite>("AI MdMemory Suite");
  tag_ = Acquire<HostTagSuite>("AI Tag Suite");
  raster_ = Acquire<HostRasterSuite>("AI Raster Suite");
  rasterize_ = Acquire<HostRasterizeSuite>("AI Rasterize Suite");
  document_ = Acquire<HostDocumentSuite>("AI Document Suite");
  view_ = Acquire<HostDocumentViewSuite>("AI Document View Suite");
  undo_ = Acquire<HostUndoSuite>("AI Undo Suite");
  shape_ = Acquire<HostShapeConstructionSuite>("AI Shape Construction Suite");
  math_ = Acquire<HostRealMathSuite>("AI Real Math Suite");
  transform_ = Acquire<HostTransformArtSuite>("AI Transform Art Suite");
}

SuiteTest::~SuiteTest() {
  for (auto& [name, version] : held_) host_.Suites().Release(name.c_str(), version);
  // Every test gives back what it took.
  EXPECT_EQ(vlhost::DocumentSuitesLeakReport(), "");
}

template <class T>
const T* SuiteTest::Acquire(const char* name) {
  // The table macro expands to one name comparison per suite and picks the version meant for host
  // 10; a name that matches no row leaves 0.
  int32_t version = 0;
#define VL_FIND_VERSION(slot, type, n, v9, v8, v10) \
  if (std::strcmp(n, name) == 0) version = VL_SUITE_VERSION_FOR_HOST(10, v9, v8, v10);
  VL_SUITE_TABLE(VL_FIND_VERSION)
#undef VL_FIND_VERSION
  const void* suite = nullptr;
  EXPECT_EQ(host_.Suites().Acquire(name, version, &suite), kNoErr) << name;
  held_.emplace_back(name, version);
  return static_cast<const T*>(suite);
}

vlhost::Document* SuiteTest::Open(const std::string& name) {
  std::string error;
  // A failed open is reported with its error text, but the test runs on with a null document.
  vlhost::Document* doc = app_.OpenDocument(std::string(VL_SUITE_FIXTURES) + "/" + name, &error);
  EXPECT_NE(doc, nullptr) << error;
  return doc;
}

// Searches layer by layer and returns the first match, or null without a document.
vlhost::Art* SuiteTest::ArtById(const std::string& id) const {
  vlhost::Document* doc = app_.CurrentDocument();
  for (size_t i = 0; doc && i < doc->LayerCount(); ++i)
    for (vlhost::Art* a : doc->LayerArtSet(doc->LayerAt(i)))
      if (a->Id() == id) return a;
  return nullptr;
}

}  // namespace vltest
