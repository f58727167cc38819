// The 3D model export.
#include "export/model_export.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

#include "adm_suites.h"
#include "export/gltf_export.h"
#include "export/model_texture.h"
#include "export/obj_export.h"
#include "model/model_records.h"
#include "shell/error_report.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_globals.h"
#include "shell/suites.h"
#include "ui/display_palette.h"
#include "ui/view_object.h"

namespace {

constexpr const char* kDialogTitle = "Export 3D Model";

std::string LowerExtension(const char* path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = (char)std::tolower((unsigned char)c);
  return ext;
}

VLErr WriteModelFile(const char* path) {
  std::string ext = LowerExtension(path);
  if (ext != ".glb" && ext != ".gltf" && ext != ".obj" && ext != ".html") return kBadParameterErr;
  // The tessellator is the viewer's.
  if (VLErr rc = MakeViewerCurrent()) return rc;
  ModelArtwork art;
  PrepareModelArtwork(gModelTextureSize, &art);
  return ext == ".obj" ? WriteObjModel(path, art.texture) : WriteGltfModel(path, art.texture);
}

}  // namespace

void ExportFoldedModel() {
  if (!gModelState || !gGlobals) return;
  std::string suggested = std::filesystem::path(gModelState->documentPath).stem().string();
  suggested = (suggested.empty() ? "Untitled" : suggested) + ".glb";
  char path[kFileSpecLength] = "";
  if (!sADMBasic->StandardPutFileDialog(gGlobals->self, kDialogTitle, suggested.c_str(), path,
                                        (int32_t)sizeof path))
    return;
  if (VLErr rc = WriteModelFile(path)) ReportError(gGlobals->self, rc);
}
