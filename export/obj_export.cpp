// The OBJ writer: each panel's faces turned by the fold walk's own transform
// into the model frame, from the viewer's tessellation.
#include "export/obj_export.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "export/model_files.h"
#include "model/model_records.h"
#include "render/colour_table.h"
#include "render/fold_geometry.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"
#include "ui/view_environment.h"

namespace {

struct ObjText {
  std::string obj;
  int32_t vertices;  // written so far, for the faces' 1-based indices
  int32_t panels;
  ModelFrame frame;
  const double* matrix;  // the panel being written: its frame to the drawing's
  int32_t surface;       // the BoardSurface its last corner was on; -1 at a panel's start
  int32_t pending;       // corners of the triangle being written
};

void Append(std::string* text, const char* format, double a, double b, double c) {
  char line[128];
  std::snprintf(line, sizeof line, format, a, b, c);
  *text += line;
}

// One corner at `local` in the panel's frame with the normal `normal` there:
// its position, texture coordinate (OBJ counts t upwards) and normal.
void AddVertex(ObjText* o, const double local[3], const double normal[3], double s, double t) {
  double p[3], q[3];
  TransformPoint(o->matrix, local, p);
  ToModelFrame(o->frame, p[0] - o->frame.baseCentre[0], p[1] - o->frame.baseCentre[1], p[2], q);
  Append(&o->obj, "v %.9g %.9g %.9g\n", q[0], q[1], q[2]);
  char line[80];
  std::snprintf(line, sizeof line, "vt %.9g %.9g\n", s, 1.0 - t);
  o->obj += line;
  double n[3];
  for (int i = 0; i < 3; i++) n[i] = o->matrix[i] * normal[0] + o->matrix[4 + i] * normal[1] + o->matrix[8 + i] * normal[2];
  ToModelFrame(o->frame, n[0], n[1], n[2], q);
  for (double& v : q) v /= kModelMetresPerPoint;
  Append(&o->obj, "vn %.9g %.9g %.9g\n", q[0], q[1], q[2]);
}

// The triangle of the last three vertices written.
void AddFace(ObjText* o) {
  int32_t k = o->vertices;
  char line[160];
  std::snprintf(line, sizeof line, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", k + 1, k + 1, k + 1, k + 2, k + 2,
                k + 2, k + 3, k + 3, k + 3);
  o->obj += line;
  o->vertices += 3;
}

void AddBoardCorner(BoardSurface which, const double p[3], const double n[3], double s, double t, void* data) {
  static const char* const kMaterials[] = {"PrintedSide", "Board", "BoardEdges"};
  ObjText* o = (ObjText*)data;
  if (which != o->surface) {
    o->obj += std::string("usemtl ") + kMaterials[which] + "\n";
    o->surface = which;
  }
  AddVertex(o, p, n, s, t);
  if (++o->pending == 3) {
    AddFace(o);
    o->pending = 0;
  }
}

VLErr WritePanel(const FoldedPanel* f, void* data) {
  ObjText* o = (ObjText*)data;
  o->matrix = f->matrix;
  o->obj += "o Panel_" + std::to_string(++o->panels) + "\n";
  o->surface = -1;
  ForEachBoardCorner(f->panel, f->caliper, AddBoardCorner, o);
  return kNoErr;
}

}  // namespace

VLErr WriteObjModel(const char* path, const Texture& art) {
  if (!path || !*path || !gModelState || !gViewEnvironment || !gModelState->basePlane)
    return kMissingDataErr;
  FoldState rest = FoldStateAt(gDisplayControls ? gDisplayControls->currentFrame : 0);
  const std::filesystem::path file(path);
  std::filesystem::path mtl = file, png = file;
  mtl.replace_extension(".mtl");
  png.replace_extension(".png");

  ObjText o = {};
  if (VLErr rc = ChooseModelFrame(&o.frame)) return rc;
  o.obj = "# The folded carton, written by vlhost's Vorlap3D plug-in; y up, metres\n";
  o.obj += "mtllib " + mtl.filename().string() + "\n";
  if (VLErr rc = WalkFoldedPanels(&rest, WritePanel, &o)) return rc;
  if (o.panels == 0) return kMissingDataErr;

  std::vector<ModelFile> files;
  float board[4];
  ColourOf(kColourWhite, board);
  std::string materials;
  Append(&materials, "newmtl PrintedSide\nKd %.4f %.4f %.4f\n", board[0], board[1], board[2]);
  if (art.present && art.pixels && art.width > 0 && art.height > 0) {
    std::vector<unsigned char> bytes = EncodeArtworkPng(art);
    if (bytes.empty()) return kInternalHostErr;
    materials = "newmtl PrintedSide\nKd 1 1 1\nmap_Kd " + png.filename().string() + "\n";
    files.push_back({png, std::string(bytes.begin(), bytes.end())});
  }
  Append(&materials, "newmtl Board\nKd %.4f %.4f %.4f\n", board[0], board[1], board[2]);
  const float* edge = gDocumentData ? gDocumentData->boardColour : board;
  Append(&materials, "newmtl BoardEdges\nKd %.4f %.4f %.4f\n", edge[0], edge[1], edge[2]);
  files.push_back({mtl, materials});
  files.push_back({file, o.obj});
  return WriteModelFiles(files) ? kNoErr : kInternalHostErr;
}
