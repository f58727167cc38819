// The host's healing and the line warnings that fold and check print, on a
// press sheet of 2 000 shipped trays (32 000 segments): the whole healing, and
// the search for creases that run along cuts on its own.
#include <benchmark/benchmark.h>

#include "bench/sheet_documents.h"
#include "host/doc/svg_reader.h"
#include "host/sort/dieline_heal.h"

namespace {

std::unique_ptr<vlhost::Document> Sheet(benchmark::State& state) {
  vlhost::OpenResult r = vlhost::ReadSvg(vlbench::TraySheetSvg(int(state.range(0))), "sheet.svg", ".");
  if (!r.doc) state.SkipWithError("no sheet");
  state.counters["trays"] = double(state.range(0));
  return std::move(r.doc);
}

void BM_HealTraySheet(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = Sheet(state);
    state.ResumeTiming();
    if (!doc) break;
    benchmark::DoNotOptimize(vlhost::HealDocument(*doc).changes.size());
  }
}
BENCHMARK(BM_HealTraySheet)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CreasesOnCutsOfTraySheet(benchmark::State& state) {
  auto doc = Sheet(state);
  if (!doc) return;
  vlhost::DielineLines lines(*doc);
  for (auto _ : state) benchmark::DoNotOptimize(lines.CreasesOnCuts().size());
}
BENCHMARK(BM_CreasesOnCutsOfTraySheet)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
