// The model writers' shared pieces.
#include "export/model_files.h"

#include <png.h>

#include <cmath>
#include <fstream>

#include "model/boundary_walk.h"
#include "model/model_records.h"
#include "render/fold_geometry.h"
#include "render/scene_walk.h"
#include "render/texture_faces.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"
#include "ui/view_environment.h"

namespace {

void AppendPng(png_structp png, png_bytep bytes, png_size_t size) {
  std::vector<unsigned char>* out = (std::vector<unsigned char>*)png_get_io_ptr(png);
  out->insert(out->end(), bytes, bytes + size);
}

void FlushPng(png_structp) {}

bool WriteWhole(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), (std::streamsize)bytes.size());
  out.close();
  return (bool)out;
}

// The base plane's centre in drawing coordinates: the middle of its
// corners' box.
void BaseCentre(const Plane* base, double centre[2]) {
  double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
  BoundaryWalk w;
  for (StartBoundaryWalk(&w, base); OnBoundary(&w); StepBoundaryWalk(&w)) {
    double p[2] = {(double)w.from->x - gViewEnvironment->modelCentreX,
                   (double)w.from->y - gViewEnvironment->modelCentreY};
    for (int i = 0; i < 2; i++) {
      low[i] = std::fmin(low[i], p[i]);
      high[i] = std::fmax(high[i], p[i]);
    }
  }
  for (int i = 0; i < 2; i++) centre[i] = low[i] <= high[i] ? (low[i] + high[i]) / 2 : 0.0;
}

// The folded panels' area on each side of the base plane, in square points.
struct SideAreas {
  double printed, back;
};

// A panel's area counts on the side its centroid lies on; a panel in the
// base's plane counts on neither.
VLErr AddSideArea(const FoldedPanel* f, void* data) {
  SideAreas* areas = (SideAreas*)data;
  double centroid[3] = {0, 0, 0};
  const double twice = TwiceContourArea(f->panel, centroid);
  if (twice == 0) return kNoErr;
  double folded[3];
  TransformPoint(f->matrix, centroid, folded);
  const double area = std::fabs(twice) / 2;
  if (folded[2] > 1e-6) areas->printed += area;
  else if (folded[2] < -1e-6) areas->back += area;
  return kNoErr;
}

// The board walk's place: where the corners go and the surface they are on.
struct BoardWalk {
  BoardCorner corner;
  void* data;
  BoardSurface surface;
  double z;
};

void EmitCorner(const BoardWalk* walk, const double p[3], const double normal[3]) {
  double s, t;
  TexCoordFor(p[0], p[1], &s, &t);
  walk->corner(walk->surface, p, normal, s, t, walk->data);
}

void FaceTriangle(const double* a, const double* b, const double* c, void* data) {
  const BoardWalk* walk = (const BoardWalk*)data;
  const bool front = walk->surface == kPrintedSurface;
  const double normal[3] = {0, 0, front ? 1.0 : -1.0};
  // The back runs the other way round, so that it faces -z.
  for (const double* v : {a, front ? b : c, front ? c : b}) {
    const double p[3] = {v[0], v[1], walk->z};
    EmitCorner(walk, p, normal);
  }
}

void EdgeQuad(const double corners[4][3], const double normal[3], void* data) {
  for (int k : {0, 1, 2, 0, 2, 3}) EmitCorner((const BoardWalk*)data, corners[k], normal);
}

}  // namespace

std::vector<unsigned char> EncodeArtworkPng(const Texture& t) {
  std::vector<unsigned char> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return out;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return out;
  }
  png_set_write_fn(png, &out, AppendPng, FlushPng);
  png_set_IHDR(png, info, (png_uint_32)t.width, (png_uint_32)t.height, 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t row = 0; row < t.height; row++)
    png_write_row(png, t.pixels + (size_t)row * (size_t)t.width * 4);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

void ToModelFrame(const ModelFrame& frame, double x, double y, double z, double out[3]) {
  out[0] = x * kModelMetresPerPoint;
  out[1] = frame.up * z * kModelMetresPerPoint;
  out[2] = -frame.up * y * kModelMetresPerPoint;
}

VLErr ChooseModelFrame(ModelFrame* frame) {
  *frame = {{0, 0}, 1.0};
  if (!gModelState || !gModelState->basePlane || !gViewEnvironment) return kMissingDataErr;
  BaseCentre(gModelState->basePlane, frame->baseCentre);
  FoldState last = FoldStateAt(gDisplayControls ? gDisplayControls->lastFrame : 0);
  SideAreas areas = {0, 0};
  if (VLErr rc = WalkFoldedPanels(&last, AddSideArea, &areas)) return rc;
  if (areas.back > areas.printed) frame->up = -1.0;
  return kNoErr;
}

bool WriteModelFiles(const std::vector<ModelFile>& files) {
  std::vector<std::filesystem::path> written;
  bool ok = true;
  for (const auto& [file, bytes] : files) {
    std::filesystem::path temp = file;
    temp += ".partial";
    written.push_back(temp);
    if (!WriteWhole(temp, bytes)) {
      ok = false;
      break;
    }
  }
  std::error_code ec;
  for (size_t i = 0; ok && i < files.size(); i++) {
    std::filesystem::rename(written[i], files[i].first, ec);
    if (ec) ok = false;
  }
  for (const auto& temp : written) std::filesystem::remove(temp, ec);
  return ok;
}

void ForEachBoardCorner(const Plane* panel, double caliper, BoardCorner corner, void* data) {
  double front, back;
  BoardFaces(caliper, &front, &back);
  BoardWalk walk = {corner, data, kPrintedSurface, front};
  ForEachAreaTriangle(panel, front, FaceTriangle, &walk);
  walk.surface = kBackSurface;
  walk.z = back;
  ForEachAreaTriangle(panel, back, FaceTriangle, &walk);
  if (caliper > 0) {
    walk.surface = kEdgeSurface;
    ForEachCutEdgeQuad(panel, front, back, EdgeQuad, &walk);
  }
}
