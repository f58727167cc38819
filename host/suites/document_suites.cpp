// Registration of the document suites.
#include "host/suites/document_suites.h"

#include "host/core/plugin_host.h"
#include "host/suites/document_suite_tables.h"
#include "host_suites.h"

namespace vlhost {

// Fills the host's suite registry with sixteen function tables, each under its suite name and a
// version picked from the host version, and reports what the plug-in still holds from two of those
// suites. The registry is handed the address of each table; the tables are namespace-scope
// constants, so these addresses stay valid while the program runs. The leak report reads live
// counts kept by the art set and matching art code and keeps no state of its own.
void RegisterDocumentSuites(PluginHost& host) {
  const int v = host.Options().hostVersion;
  // The arguments follow the parameter order v9, v8, v10, not ascending order, so (8, 4, 9) passes
  // 4 as v8 and 9 as v10.
  auto version = [v](int v9, int v8, int v10) { return VL_SUITE_VERSION_FOR_HOST(v, v9, v8, v10); };
  SuiteRegistry& s = host.Suites();
  s.Register("AI MdMemory Suite", version(1, 1, 1), &kMdMemorySuite);
  s.Register("AI Real Math Suite", version(1, 1, 1), &kRealMathSuite);
  s.Register("AI Art Suite", version(8, 4, 9), &kArtSuite);
  s.Register("AI Undo Suite", version(4, 3, 4), &kUndoSuite);
  s.Register("AI Path Suite", version(4, 4, 4), &kPathSuite);
  s.Register("AI Path Style Suite", version(5, 4, 5), &kPathStyleSuite);
  s.Register("AI Document Suite", version(6, 5, 7), &kDocumentSuite);
  s.Register("AI Document View Suite", version(6, 5, 7), &kDocumentViewSuite);
  s.Register("AI Matching Art Suite", version(3, 2, 4), &kMatchingArtSuite);
  s.Register("AI Art Set Suite", version(6, 5, 6), &kArtSetSuite);
  s.Register("AI Layer Suite", version(9, 7, 9), &kLayerSuite);
  s.Register("AI Raster Suite", version(5, 4, 5), &kRasterSuite);
  s.Register("AI Rasterize Suite", version(4, 4, 4), &kRasterizeSuite);
  s.Register("AI Tag Suite", version(2, 2, 2), &kTagSuite);
  s.Register("AI Transform Art Suite", version(1, 1, 1), &kTransformArtSuite);
  s.Register("AI Shape Construction Suite", version(4, 4, 4), &kShapeConstructionSuite);
}

std::string DocumentSuitesLeakReport() {
  std::string report;
  if (size_t n = LiveArtSetCount()) report = std::to_string(n) + " art sets";
  if (size_t n = LiveHostArrayCount()) {
    // The separator is needed only when both counts are nonzero: 2 and 3 give "2 art sets, 3 host
    // arrays", 0 and 3 give "3 host arrays".
    if (!report.empty()) report += ", ";
    report += std::to_string(n) + " host arrays";
  }
  return report;
}

}  // namespace vlhost
