// The Export button on the folded tray: a 1024 × 1024 picture drawn with 8
// accumulation passes and the export tile, painted into the export document,
// written as PNG by the host and the document closed, through a headless
// workbench as the event script drives it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/folded_tray.h"

namespace {

namespace fs = std::filesystem;

void BM_ExportPicture(benchmark::State& state) {
  auto tray = vlbench::FoldTray();
  if (!tray || !tray->SetPasses(8)) {
    state.SkipWithError("the tray did not fold with 8 passes");
    return;
  }
  const fs::path dir = fs::temp_directory_path() / "vl_export_bench";
  fs::create_directories(dir);
  const std::string exported = (dir / "tray.png").string();
  const std::string exportOnce = "answer \"Select Export Format\" 3 1\nfile " + exported +
                                 "\npress \"VL3D Display Control\" 31\nrun idle\n";
  for (auto _ : state) {
    if (!tray->Run(exportOnce) || !fs::exists(exported)) {
      state.SkipWithError("the export wrote nothing");
      break;
    }
    fs::remove(exported);
  }
  tray->bench->Stop();
  fs::remove_all(dir);
}
BENCHMARK(BM_ExportPicture)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
