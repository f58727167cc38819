// The Export button on the folded tray: a 1024 × 1024 picture drawn with 8
// accumulation passes and the export tile, painted into the export document,
// written as PNG by the host and the document closed, through a headless
// workbench as the event script drives it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "host/cli/script_reader.h"
#include "host/cli/script_runner.h"
#include "host/workbench/workbench.h"

namespace {

namespace fs = std::filesystem;

enum { kAntialiasPicture = 35, kEightPassesPicture = 16718 };

bool RunScript(vlhost::ScriptRunner& runner, const std::string& text) {
  std::vector<vlhost::ScriptCommand> commands;
  std::string error;
  if (!vlhost::ReadScript(text, "export_bench", vlhost::ScriptVerbs(), &commands, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  return runner.Run(commands) == 0;
}

bool Shown(vlhost::Workbench& bench, const char* dialog) {
  const ADMDialog* d = bench.Dialogs().Dialog(bench.Dialogs().FindDialog(dialog));
  return d && d->visible;
}

void BM_ExportPicture(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / "vl_export_bench";
  fs::create_directories(dir);
  vlhost::WorkbenchOptions options;
  options.modulePath = fs::path(VL_MODULE_DIR) / "10" / "Vorlap3D.so";
  vlhost::Workbench bench(options);
  vlhost::ScriptRunner runner(bench, dir / "export.script");
  if (bench.Start()) {
    state.SkipWithError("the plug-in did not start");
    return;
  }
  std::string fold = "open " + (fs::path(VL_EXAMPLES_DIR) / "tray.svg").string() + "\n";
  if (!Shown(bench, "VL3D Display Control")) fold += "menu \"Display Controls...\"\n";
  if (!Shown(bench, "3D Parameter Setting")) fold += "menu \"Folding...\"\n";
  fold += "press \"3D Parameter Setting\" 9\nrun idle\n";
  bool ok = RunScript(runner, fold);
  ADMItemRef antialias = bench.Dialogs().FindItem(bench.Dialogs().FindDialog("VL3D Display Control"), kAntialiasPicture);
  for (int i = 0; ok && i < 3; i++) {
    auto item = bench.Dialogs().Inspect(antialias);
    if (item && item->picture == kEightPassesPicture) break;
    ok = RunScript(runner, "press \"VL3D Display Control\" 35\n");
  }
  auto item = bench.Dialogs().Inspect(antialias);
  if (!ok || !item || item->picture != kEightPassesPicture) {
    state.SkipWithError("the tray did not fold with 8 passes");
    return;
  }
  const std::string exported = (dir / "tray.png").string();
  const std::string exportOnce = "answer \"Select Export Format\" 3 1\nfile " + exported +
                                 "\npress \"VL3D Display Control\" 31\nrun idle\n";
  for (auto _ : state) {
    if (!RunScript(runner, exportOnce) || !fs::exists(exported)) {
      state.SkipWithError("the export wrote nothing");
      break;
    }
    fs::remove(exported);
  }
  bench.Stop();
  fs::remove_all(dir);
}
BENCHMARK(BM_ExportPicture)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
