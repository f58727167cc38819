// The glTF writer. Panels and hinges come from the scene walk and the
// viewer's tessellator, the boards' cut edges from the viewer's band; the
// glTF frame is the shared model frame (model_files.h): the carton stands on
// its base, y up, in metres.
#include "export/gltf_export.h"

#include "export/model_files.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#define TINYGLTF_IMPLEMENTATION
#include "export/gltf_library.h"

#include "export/proof_page.h"
#include "model/model_records.h"
#include "render/colour_table.h"
#include "render/draw_modes.h"
#include "render/fold_geometry.h"
#include "render/scene_walk.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"
#include "ui/view_environment.h"

namespace {

constexpr double kSecondsPerFrame = 0.05;  // the player's tick
constexpr const char* kGenerator = "vlhost 1.0 (Vorlap3D)";

struct PanelNode {
  Plane* panel;
  BaseSeg* crease;  // none for the base plane
  int32_t arrivalEnd;
  int32_t parent;   // index in the list, -1 for the base plane
  double hinge[16]; // panel frame to parent frame at rest
};

struct WalkList {
  std::vector<PanelNode> nodes;
  std::vector<int32_t> byDepth;  // the latest node at each depth
  double caliper;
};

VLErr CollectPanel(const FoldedPanel* f, void* data) {
  WalkList* list = (WalkList*)data;
  PanelNode n = {f->panel, f->crease, f->arrivalEnd, -1, {}};
  std::memcpy(n.hinge, f->hinge, sizeof n.hinge);
  int32_t depth = f->panel->depth;
  if (depth < 0) return kUnexpectedStateErr;
  if (f->crease && depth > 0 && depth <= (int32_t)list->byDepth.size())
    n.parent = list->byDepth[depth - 1];
  list->byDepth.resize(depth + 1);
  list->byDepth[depth] = (int32_t)list->nodes.size();
  list->nodes.push_back(n);
  list->caliper = f->caliper;
  return kNoErr;
}

// A drawing-frame rigid transform as the glTF node's rotation (x, y, z, w)
// and translation.
void NodeTransform(const ModelFrame& frame, const double m[16], std::vector<double>* rotation,
                   std::vector<double>* translation) {
  // The model frame's axes are drawing x, ±z and ∓y (ToModelFrame): r' = C r C^T.
  const int from[3] = {0, 2, 1};
  const double sign[3] = {1, frame.up, -frame.up};
  double r[3][3];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) r[i][j] = sign[i] * sign[j] * m[from[j] * 4 + from[i]];
  double q[4];
  double trace = r[0][0] + r[1][1] + r[2][2];
  if (trace > 0) {
    double s = 0.5 / std::sqrt(trace + 1.0);
    q[3] = 0.25 / s;
    q[0] = (r[2][1] - r[1][2]) * s;
    q[1] = (r[0][2] - r[2][0]) * s;
    q[2] = (r[1][0] - r[0][1]) * s;
  } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
    double s = 2.0 * std::sqrt(1.0 + r[0][0] - r[1][1] - r[2][2]);
    q[3] = (r[2][1] - r[1][2]) / s;
    q[0] = 0.25 * s;
    q[1] = (r[0][1] + r[1][0]) / s;
    q[2] = (r[0][2] + r[2][0]) / s;
  } else if (r[1][1] > r[2][2]) {
    double s = 2.0 * std::sqrt(1.0 + r[1][1] - r[0][0] - r[2][2]);
    q[3] = (r[0][2] - r[2][0]) / s;
    q[0] = (r[0][1] + r[1][0]) / s;
    q[1] = 0.25 * s;
    q[2] = (r[1][2] + r[2][1]) / s;
  } else {
    double s = 2.0 * std::sqrt(1.0 + r[2][2] - r[0][0] - r[1][1]);
    q[3] = (r[1][0] - r[0][1]) / s;
    q[0] = (r[0][2] + r[2][0]) / s;
    q[1] = (r[1][2] + r[2][1]) / s;
    q[2] = 0.25 * s;
  }
  double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  *rotation = {q[0] / len, q[1] / len, q[2] / len, q[3] / len};
  double t[3];
  ToModelFrame(frame, m[12], m[13], m[14], t);
  *translation = {t[0], t[1], t[2]};
}

// Appends raw bytes to the buffer, 4-byte aligned, as a new buffer view.
int32_t AddView(tinygltf::Model* m, const void* bytes, size_t size, int32_t target) {
  std::vector<unsigned char>& data = m->buffers[0].data;
  while (data.size() % 4) data.push_back(0);
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = data.size();
  view.byteLength = size;
  view.target = target;
  const unsigned char* b = (const unsigned char*)bytes;
  data.insert(data.end(), b, b + size);
  m->bufferViews.push_back(view);
  return (int32_t)m->bufferViews.size() - 1;
}

int32_t AddFloats(tinygltf::Model* m, const std::vector<float>& values, int type, int32_t target,
                  bool bounds) {
  tinygltf::Accessor acc;
  acc.bufferView = AddView(m, values.data(), values.size() * sizeof(float), target);
  acc.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
  acc.type = type;
  size_t width = (size_t)tinygltf::GetNumComponentsInType(type);
  acc.count = values.size() / width;
  if (bounds) {
    acc.minValues.assign(width, 1e300);
    acc.maxValues.assign(width, -1e300);
    for (size_t i = 0; i < values.size(); i++) {
      acc.minValues[i % width] = std::fmin(acc.minValues[i % width], values[i]);
      acc.maxValues[i % width] = std::fmax(acc.maxValues[i % width], values[i]);
    }
  }
  m->accessors.push_back(acc);
  return (int32_t)m->accessors.size() - 1;
}

// One primitive of a panel's mesh in the panel node's frame: positions,
// normals and, for the printed side, texture coordinates of the flat layout.
struct Surface {
  const ModelFrame* frame;
  std::vector<float> positions, normals, uvs;
};

void AddVertex(Surface* surface, const double p[3], const double n[3]) {
  double q[3], m[3];
  ToModelFrame(*surface->frame, p[0], p[1], p[2], q);
  ToModelFrame(*surface->frame, n[0], n[1], n[2], m);
  for (int i = 0; i < 3; i++) {
    surface->positions.push_back((float)q[i]);
    surface->normals.push_back((float)(m[i] / kModelMetresPerPoint));
  }
}

// A corner into the surface's primitive; only the printed side is textured.
void AddBoardCorner(BoardSurface which, const double p[3], const double n[3], double s, double t, void* data) {
  Surface* surface = &((Surface*)data)[which];
  AddVertex(surface, p, n);
  if (which != kPrintedSurface) return;
  surface->uvs.push_back((float)s);
  surface->uvs.push_back((float)t);
}

void AddPrimitive(tinygltf::Model* m, tinygltf::Mesh* mesh, const Surface& surface, int32_t material) {
  if (surface.positions.empty()) return;
  tinygltf::Primitive prim;
  prim.mode = TINYGLTF_MODE_TRIANGLES;
  prim.material = material;
  prim.attributes["POSITION"] =
      AddFloats(m, surface.positions, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER, true);
  prim.attributes["NORMAL"] =
      AddFloats(m, surface.normals, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER, false);
  if (!surface.uvs.empty())
    prim.attributes["TEXCOORD_0"] =
        AddFloats(m, surface.uvs, TINYGLTF_TYPE_VEC2, TINYGLTF_TARGET_ARRAY_BUFFER, false);
  mesh->primitives.push_back(prim);
}

int32_t AddMaterial(tinygltf::Model* m, const char* name, const float colour[4], int32_t texture) {
  tinygltf::Material mat;
  mat.name = name;
  if (texture < 0) mat.pbrMetallicRoughness.baseColorFactor = {colour[0], colour[1], colour[2], 1.0};
  else mat.pbrMetallicRoughness.baseColorTexture.index = texture;
  mat.pbrMetallicRoughness.metallicFactor = 0.0;
  mat.pbrMetallicRoughness.roughnessFactor = 0.8;
  m->materials.push_back(mat);
  return (int32_t)m->materials.size() - 1;
}

// A rotation and a translation channel per hinge that turns: a key at every
// player frame where the turn changes or stops changing, each the walk's own
// hinge transform at that frame.
void AddAnimation(tinygltf::Model* m, const WalkList& list, const ModelFrame& frame) {
  const DisplayControls* c = gDisplayControls;
  int32_t last = c ? c->lastFrame : 0;
  if (last <= 0) return;
  tinygltf::Animation anim;
  anim.name = "Fold";
  std::vector<FoldState> states((size_t)last + 1);
  for (int32_t f = 0; f <= last; f++) states[f] = FoldStateAt(f);
  for (size_t i = 0; i < list.nodes.size(); i++) {
    const PanelNode& n = list.nodes[i];
    if (!n.crease || !n.crease->fold) continue;
    const FoldPara* fold = n.crease->fold;
    std::vector<double> turns((size_t)last + 1, 0.0);
    std::vector<bool> turned((size_t)last + 1, false);
    for (int32_t f = 0; f <= last; f++) {
      turned[f] = CreaseTurn(fold->order, fold->angle, &states[f], &turns[f]);
      if (!turned[f]) turns[f] = 0.0;
    }
    std::vector<float> times, rotations, translations;
    for (int32_t f = 0; f <= last; f++) {
      bool edge = f == 0 || f == last || turns[f] != turns[f - 1] || turns[f] != turns[f + 1];
      if (!edge) continue;
      double hinge[16];
      IdentityMatrix(hinge);
      if (turned[f])
        HingeMatrix(turns[f], fold->angle, n.crease, n.arrivalEnd, list.caliper, n.panel->boardLayer,
                    hinge);
      std::vector<double> r, t;
      NodeTransform(frame, hinge, &r, &t);
      times.push_back((float)(f * kSecondsPerFrame));
      for (double v : r) rotations.push_back((float)v);
      for (double v : t) translations.push_back((float)v);
    }
    int input = AddFloats(m, times, TINYGLTF_TYPE_SCALAR, 0, true);
    const std::pair<const char*, const std::vector<float>*> paths[] = {{"rotation", &rotations},
                                                                      {"translation", &translations}};
    for (const auto& [path, values] : paths) {
      tinygltf::AnimationSampler sampler;
      sampler.input = input;
      sampler.output = AddFloats(m, *values, path[0] == 'r' ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, 0, false);
      sampler.interpolation = "LINEAR";
      anim.samplers.push_back(sampler);
      tinygltf::AnimationChannel channel;
      channel.sampler = (int)anim.samplers.size() - 1;
      channel.target_node = (int)i;
      channel.target_path = path;
      anim.channels.push_back(channel);
    }
  }
  if (!anim.channels.empty()) m->animations.push_back(anim);
}

// The proof page opens as the viewer stands: its background, its orientation
// preset and the frame it shows, under the document's name.
std::string ProofPageOf(const std::string& glb, const ModelFrame& frame) {
  const std::string title = std::filesystem::path(gModelState->documentPath).stem().string();
  ProofPage page = {title.c_str(), {0, 0, 0, 1}, gDisplayControls ? gDisplayControls->orientationPreset : 9,
                    (gDisplayControls ? gDisplayControls->currentFrame : 0) * kSecondsPerFrame, frame.up};
  for (int i = 0; i < 4; i++) page.background[i] = gViewEnvironment->backgroundColour[i];
  return ProofPageHtml(glb, page);
}

}  // namespace

VLErr WriteGltfModel(const char* path, const Texture& art) {
  if (!path || !*path || !gModelState || !gViewEnvironment) return kMissingDataErr;
  FoldState rest = FoldStateAt(gDisplayControls ? gDisplayControls->currentFrame : 0);
  WalkList list = {{}, {}, 0.0};
  if (VLErr rc = WalkFoldedPanels(&rest, CollectPanel, &list)) return rc;
  if (list.nodes.empty()) return kMissingDataErr;
  ModelFrame frame;
  if (VLErr rc = ChooseModelFrame(&frame)) return rc;

  tinygltf::Model m;
  m.asset.version = "2.0";
  m.asset.generator = kGenerator;
  m.buffers.resize(1);
  const std::filesystem::path file(path);
  const bool page = file.extension() == ".html" || file.extension() == ".HTML";
  const bool binary = page || file.extension() == ".glb" || file.extension() == ".GLB";
  std::vector<ModelFile> files;

  int32_t texture = -1;
  if (art.present && art.pixels && art.width > 0 && art.height > 0) {
    std::vector<unsigned char> png = EncodeArtworkPng(art);
    if (png.empty()) return kInternalHostErr;
    tinygltf::Image image;
    image.name = "Artwork";
    image.mimeType = "image/png";
    if (binary) {
      image.bufferView = AddView(&m, png.data(), png.size(), 0);
    } else {
      std::filesystem::path beside = file;
      beside.replace_extension(".png");
      image.uri = beside.filename().string();
      files.push_back({beside, std::string(png.begin(), png.end())});
    }
    m.images.push_back(image);
    tinygltf::Sampler sampler;
    sampler.magFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;
    sampler.minFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;
    m.samplers.push_back(sampler);
    tinygltf::Texture t;
    t.source = 0;
    t.sampler = 0;
    m.textures.push_back(t);
    texture = 0;
  }
  float white[4];
  ColourOf(kColourWhite, white);
  const float* edgeColour = gDocumentData ? gDocumentData->boardColour : white;
  int32_t printed = AddMaterial(&m, "Printed side", white, texture);
  int32_t board = AddMaterial(&m, "Board", white, -1);
  int32_t edges = list.caliper > 0 ? AddMaterial(&m, "Board edges", edgeColour, -1) : -1;

  tinygltf::Scene scene;
  scene.name = "Carton";
  for (size_t i = 0; i < list.nodes.size(); i++) {
    const PanelNode& n = list.nodes[i];
    tinygltf::Node node;
    node.name = "Panel " + std::to_string(i + 1);
    tinygltf::Mesh mesh;
    mesh.name = node.name;
    Surface surfaces[3] = {{&frame, {}, {}, {}}, {&frame, {}, {}, {}}, {&frame, {}, {}, {}}};
    ForEachBoardCorner(n.panel, list.caliper, AddBoardCorner, surfaces);
    AddPrimitive(&m, &mesh, surfaces[kPrintedSurface], printed);
    AddPrimitive(&m, &mesh, surfaces[kBackSurface], board);
    if (edges >= 0) AddPrimitive(&m, &mesh, surfaces[kEdgeSurface], edges);
    if (!mesh.primitives.empty()) {
      m.meshes.push_back(mesh);
      node.mesh = (int)m.meshes.size() - 1;
    }
    if (n.parent < 0) {
      double t[3];
      ToModelFrame(frame, -frame.baseCentre[0], -frame.baseCentre[1], 0.0, t);
      node.translation = {t[0], t[1], t[2]};
      scene.nodes.push_back((int)i);
    } else {
      m.nodes[n.parent].children.push_back((int)i);
      NodeTransform(frame, n.hinge, &node.rotation, &node.translation);
    }
    m.nodes.push_back(node);
  }
  m.scenes.push_back(scene);
  m.defaultScene = 0;
  AddAnimation(&m, list, frame);

  tinygltf::TinyGLTF writer;
  std::ostringstream out;
  if (!binary) {
    std::filesystem::path bin = file;
    bin.replace_extension(".bin");
    files.push_back({bin, std::string(m.buffers[0].data.begin(), m.buffers[0].data.end())});
    tinygltf::Model json = m;
    json.buffers[0].data.clear();
    if (!writer.WriteGltfSceneToStream(&json, out, true, false)) return kInternalHostErr;
    // The stream writer embeds buffers; this one lies beside the file.
    nlohmann::json doc = nlohmann::json::parse(out.str(), nullptr, false);
    if (doc.is_discarded()) return kInternalHostErr;
    doc["buffers"][0] = {{"byteLength", m.buffers[0].data.size()}, {"uri", bin.filename().string()}};
    files.push_back({file, doc.dump(2)});
  } else {
    if (!writer.WriteGltfSceneToStream(&m, out, false, true)) return kInternalHostErr;
    files.push_back({file, page ? ProofPageOf(out.str(), frame) : out.str()});
  }
  return WriteModelFiles(files) ? kNoErr : kInternalHostErr;
}
