// Opening and saving a large dieline: a sheet of cartons whose paths hold
// about 20 000 segments in all.
#include <benchmark/benchmark.h>

#include <sstream>

#include "host/doc/svg_reader.h"
#include "host/doc/svg_writer.h"

namespace {

// A grid of rectangles with crossing creases, on Cut and Crease layers:
// `cells` squared boxes of 4 cut and 4 crease segments each.
std::string SheetSvg(int cells) {
  std::ostringstream svg;
  svg << "<svg xmlns='http://www.w3.org/2000/svg' "
         "xmlns:inkscape='http://www.inkscape.org/namespaces/inkscape' width='2000pt' "
         "height='2000pt' viewBox='0 0 2000 2000'>\n";
  svg << "<g inkscape:groupmode='layer' inkscape:label='Crease'>\n";
  for (int i = 0; i < cells; i++)
    for (int j = 0; j < cells; j++) {
      double x = 10 + i * 20, y = 10 + j * 20;
      svg << "<path d='M " << x + 5 << "," << y << " V " << y + 15 << " M " << x + 10 << "," << y
          << " V " << y + 15 << " M " << x << "," << y + 5 << " H " << x + 15 << " M " << x << ","
          << y + 10 << " H " << x + 15 << "' style='stroke:#00a000;fill:none;stroke-dasharray:2,1'/>\n";
    }
  svg << "</g>\n<g inkscape:groupmode='layer' inkscape:label='Cut'>\n";
  for (int i = 0; i < cells; i++)
    for (int j = 0; j < cells; j++) {
      double x = 10 + i * 20, y = 10 + j * 20;
      svg << "<path d='M " << x << "," << y << " h 15 v 15 h -15 z' style='stroke:red;fill:none'/>\n";
    }
  svg << "</g>\n</svg>\n";
  return svg.str();
}

constexpr int kCells = 50;  // 50 × 50 boxes × 8 segments = 20 000 segments

void BM_OpenSvg(benchmark::State& state) {
  std::string text = SheetSvg(kCells);
  for (auto _ : state) {
    auto result = vlhost::ReadSvg(text, "sheet.svg", ".");
    if (!result.doc) state.SkipWithError(result.error.c_str());
    benchmark::DoNotOptimize(result.doc.get());
  }
  state.counters["segments"] = kCells * kCells * 8;
}
BENCHMARK(BM_OpenSvg)->Unit(benchmark::kMillisecond);

void BM_SaveSvg(benchmark::State& state) {
  auto result = vlhost::ReadSvg(SheetSvg(kCells), "sheet.svg", ".");
  if (!result.doc) {
    state.SkipWithError(result.error.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(vlhost::WriteSvg(*result.doc));
  state.counters["segments"] = kCells * kCells * 8;
}
BENCHMARK(BM_SaveSvg)->Unit(benchmark::kMillisecond);

}  // namespace
