// Opening a document for a headless run and saving the viewer's picture.
#include "host/cli/viewer_picture.h"

#include <cstdio>
#include <iostream>

#include "host/cli/command_arguments.h"
#include "host/core/progress_report.h"
#include "host/doc/file_io.h"
#include "host/doc/image_codec.h"
#include "host/platform/platform.h"
#include "host/sort/dieline_heal.h"
#include "host/sort/dieline_sort.h"
#include "host/workbench/workbench.h"

namespace vlhost {

const char* const kViewerDialogName = "Vorlap 3D Viewer";

int OpenDocumentForRun(Workbench& bench, const std::filesystem::path& file, const RunPreparation& prep,
                       const std::string& who) {
  SortRules rules = BuiltinSortRules();
  std::string error;
  if (prep.sort && !prep.sortRules.empty() && !LoadSortRules(prep.sortRules, &rules, &error)) {
    std::cerr << who << ": " << error << "\n";
    return kExitUsage;
  }
  std::vector<std::string> warnings;
  Document* doc = nullptr;
  {
    ProgressStep step("opening " + file.filename().string());
    doc = bench.App().OpenDocument(file, &error, &warnings);
  }
  for (const std::string& w : warnings) std::cerr << who << ": warning: " << w << "\n";
  if (!doc) {
    std::cerr << who << ": " << error << "\n";
    return kExitUsage;
  }
  if (prep.sort) {
    SortReport report;
    {
      ProgressStep step("sorting the lines");
      report = SortDocument(*doc, rules);
    }
    for (const std::string& line : SortWarnings(report)) std::cerr << who << ": " << line << "\n";
  } else if (!FindCutOrCreaseLayer(*doc)) {
    // The plug-in will only say that the artwork is not complete.
    std::cerr << who << ": " << file.string()
              << " has no Cut or Crease layer; --sort puts an unlayered dieline's lines into them\n";
  }
  if (prep.sort || prep.heal) {
    HealReport healed;
    {
      ProgressStep step("healing the lines");
      healed = HealDocument(*doc);
    }
    if (!healed.changes.empty())
      for (const std::string& line : DescribeHeal(*doc, healed)) std::cout << who << ": " << line << "\n";
  }
  DielineLines lines(*doc);
  for (const std::string& w : DielineWarnings(*doc, lines, lines.OpenEnds())) std::cerr << who << ": " << w << "\n";
  std::vector<Art*> creases = RolePaths(*doc, LayerRoleCode::Crease);
  if (creases.empty()) {
    std::cerr << who << ": no crease lines found in " << file.string()
              << ": draw the creases dashed or on a layer named \"Crease\" (and use --sort for a drawing "
                 "without layers), or say which lines crease in a rules file (--sort-rules FILE; "
                 "vlhost sort --help shows the format)\n";
    return kExitPluginError;
  }
  if (prep.creaseAngle) {
    char angle[32];
    std::snprintf(angle, sizeof angle, "%f", *prep.creaseAngle);
    std::string given;
    for (Art* crease : creases)
      if (doc->GetTag(crease, "VL3D_Angle", &given) != kNoErr) doc->SetTag(crease, "VL3D_Angle", angle);
  }
  bench.Notifiers().DeliverChanges();
  return 0;
}

bool ReadViewerPicture(Workbench& bench, Image* picture, std::string* error) {
  const ADMDialog* viewer = bench.Dialogs().Dialog(bench.Dialogs().FindDialog(kViewerDialogName));
  PlatImage visible{};
  if (!viewer || !viewer->window || !PlatGetVisibleImage(viewer->window, &visible)) {
    *error = "the plug-in has no viewer palette";
    return false;
  }
  if (visible.width <= 0 || visible.height <= 0 || !visible.pixels) {
    *error = "the viewer has no picture (its drawing area is empty)";
    return false;
  }
  Image& image = *picture;
  image.width = visible.width;
  image.height = visible.height;
  image.channels = 3;
  image.pixels.clear();
  image.pixels.reserve((size_t)visible.width * visible.height * 3);
  // The alpha channel is whatever GL left there; the picture is opaque.
  for (int y = 0; y < visible.height; y++) {
    const uint8_t* row = visible.pixels + (size_t)y * visible.stride;
    for (int x = 0; x < visible.width; x++) image.pixels.insert(image.pixels.end(), row + 4 * x, row + 4 * x + 3);
  }
  return true;
}

bool SaveViewerPicture(Workbench& bench, const std::filesystem::path& file, std::string* error) {
  Image image;
  if (!ReadViewerPicture(bench, &image, error)) return false;
  std::vector<uint8_t> png;
  if (!EncodePng(image, &png, error)) return false;
  std::string why;
  if (!WriteFileAtomically(file.string(), std::string_view((const char*)png.data(), png.size()), &why)) {
    *error = file.string() + ": " + why;
    return false;
  }
  return true;
}

}  // namespace vlhost
