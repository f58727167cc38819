// `vlhost fold --export FILE.glb|FILE.gltf|FILE.obj` on the shipped cartons and
// a sheet with windows: the model read back has a node per panel hinged as
// the carton is, its animation ends in the folded carton, the Khronos
// validator finds nothing to say, and the OBJ that assimp reads is the same
// carton.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#define TINYGLTF_IMPLEMENTATION
#include "export/gltf_library.h"

#include "tests/fold/fold_fixture.h"

namespace {

namespace fs = std::filesystem;
using vltest::FoldTest;

constexpr double kMetresPerPoint = 0.0254 / 72.0;

// The image's size from its PNG header, without decoding it.
bool ReadPngSize(tinygltf::Image* image, const int, std::string* error, std::string*, int, int,
                 const unsigned char* bytes, int size, void*) {
  if (size < 24 || std::memcmp(bytes + 1, "PNG", 3) != 0) {
    *error = "not a PNG";
    return false;
  }
  auto be32 = [&](int at) { return (int)((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]); };
  image->width = be32(16);
  image->height = be32(20);
  return true;
}

tinygltf::Model Load(const fs::path& file) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(ReadPngSize, nullptr);
  tinygltf::Model model;
  std::string error, warning;
  bool ok = file.extension() == ".glb" ? loader.LoadBinaryFromFile(&model, &error, &warning, file.string())
                                       : loader.LoadASCIIFromFile(&model, &error, &warning, file.string());
  EXPECT_TRUE(ok) << file << ": " << error << warning;
  return model;
}

struct Quat {
  double x = 0, y = 0, z = 0, w = 1;
};

Quat Mul(const Quat& a, const Quat& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

std::array<double, 3> Rotate(const Quat& q, const std::array<double, 3>& v) {
  Quat p = Mul(Mul(q, {v[0], v[1], v[2], 0}), {-q.x, -q.y, -q.z, q.w});
  return {p.x, p.y, p.z};
}

double Degrees(const Quat& q) { return 2.0 * std::acos(std::fmin(1.0, std::fabs(q.w))) * 180.0 / M_PI; }

template <class T>
const T* Data(const tinygltf::Model& m, int accessor) {
  const tinygltf::Accessor& a = m.accessors[accessor];
  const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
  return (const T*)(m.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset);
}

// A node's pose at one key: its rotation and translation.
struct Pose {
  Quat rotation;
  std::array<double, 3> translation;
};

// The first or the last key of every animated node.
std::map<int, Pose> Keys(const tinygltf::Model& m, bool last) {
  std::map<int, Pose> keys;
  for (const tinygltf::AnimationChannel& c : m.animations.at(0).channels) {
    const tinygltf::AnimationSampler& s = m.animations[0].samplers[c.sampler];
    size_t n = m.accessors[s.output].count;
    const float* v = Data<float>(m, s.output);
    if (c.target_path == "rotation") {
      v += (last ? n - 1 : 0) * 4;
      keys[c.target_node].rotation = {v[0], v[1], v[2], v[3]};
    } else {
      v += (last ? n - 1 : 0) * 3;
      keys[c.target_node].translation = {v[0], v[1], v[2]};
    }
  }
  return keys;
}

// Every node's front-face corners in the scene's frame with the given
// rotations (the nodes' own where none is given).
std::vector<std::vector<std::array<double, 3>>> WorldCorners(const tinygltf::Model& m, const std::map<int, Pose>& keys) {
  std::vector<std::vector<std::array<double, 3>>> corners(m.nodes.size());
  std::function<void(int, Quat, std::array<double, 3>)> visit = [&](int i, Quat r, std::array<double, 3> t) {
    const tinygltf::Node& n = m.nodes[i];
    const bool keyed = keys.count(i) > 0;
    std::array<double, 3> local = Rotate(r, keyed ? keys.at(i).translation : std::array<double, 3>{n.translation[0], n.translation[1], n.translation[2]});
    for (int k = 0; k < 3; k++) t[k] += local[k];
    Quat own = keyed ? keys.at(i).rotation : n.rotation.empty() ? Quat{} : Quat{n.rotation[0], n.rotation[1], n.rotation[2], n.rotation[3]};
    r = Mul(r, own);
    const tinygltf::Primitive& front = m.meshes.at(n.mesh).primitives.at(0);
    int positions = front.attributes.at("POSITION");
    const float* p = Data<float>(m, positions);
    for (size_t v = 0; v < m.accessors[positions].count; v++) {
      std::array<double, 3> w = Rotate(r, {p[3 * v], p[3 * v + 1], p[3 * v + 2]});
      corners[i].push_back({w[0] + t[0], w[1] + t[1], w[2] + t[2]});
    }
    for (int c : n.children) visit(c, r, t);
  };
  for (int root : m.scenes.at(0).nodes) visit(root, {}, {0, 0, 0});
  return corners;
}

// How far apart the corners of two panels meeting at a crease may lie: the
// boards turn about a line on one of their faces, and the boards that come to
// rest on others lie out beyond them by whole boards (0.4 mm each).
constexpr double kCreaseSlack = 0.0015;

// How many of the child's corners lie on one of the parent's.
int SharedCorners(const std::vector<std::array<double, 3>>& a, const std::vector<std::array<double, 3>>& b) {
  int n = 0;
  for (const auto& p : a)
    for (const auto& q : b)
      if (std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]) < kCreaseSlack) {
        ++n;
        break;
      }
  return n;
}

int Validate(const std::vector<std::string>& files) {
  std::string command = std::string(VL_NODE) + " " + VL_GLTF_VALIDATOR;
  for (const std::string& f : files) command += " '" + f + "'";
  return std::system(command.c_str());
}

struct Carton {
  const char* file;
  size_t panels;  // as the drawing's own description counts them
};

class ModelExportTest : public FoldTest, public ::testing::WithParamInterface<Carton> {};

TEST_P(ModelExportTest, TheModelIsTheHingedCartonAndItsFold) {
  const std::string glb = Out("carton.glb");
  ASSERT_EQ(Fold({(fs::path(VL_EXAMPLES_DIR) / GetParam().file).string(), "--angle", "90", "--resolution", "128",
                  "--viewer-png", Out("viewer.png"), "--export", glb}),
            0);
  tinygltf::Model m = Load(glb);
  ASSERT_EQ(m.nodes.size(), GetParam().panels);
  ASSERT_EQ(m.scenes.at(0).nodes.size(), 1u);
  ASSERT_EQ(m.images.size(), 1u);
  EXPECT_EQ(m.images[0].width, 128);
  EXPECT_EQ(m.images[0].height, 128);
  EXPECT_NE(m.asset.generator.find("vlhost"), std::string::npos);

  // Every hinged node turns, from flat to the crease's full angle, which is
  // also the pose the viewer showed (its last frame).
  std::map<int, Pose> flat = Keys(m, false), folded = Keys(m, true);
  size_t hinged = 0;
  for (size_t i = 0; i < m.nodes.size(); i++) hinged += m.nodes[i].children.size();
  ASSERT_EQ(folded.size(), hinged);
  for (const auto& [node, pose] : folded) {
    const Quat& q = pose.rotation;
    EXPECT_NEAR(Degrees(flat[node].rotation), 0.0, 0.1) << "node " << node;
    EXPECT_NEAR(Degrees(q), 90.0, 0.1) << "node " << node;
    const std::vector<double>& rest = m.nodes[node].rotation;
    ASSERT_EQ(rest.size(), 4u) << "node " << node;
    EXPECT_NEAR(Degrees(Mul(q, {-rest[0], -rest[1], -rest[2], rest[3]})), 0.0, 0.1) << "node " << node;
  }

  // The hierarchy is the hinge tree: flat and folded, each panel meets the
  // one it hangs on along their crease; flat, every panel lies on the
  // layout's plane.
  for (const auto* pose : {&flat, &folded}) {
    auto corners = WorldCorners(m, *pose);
    for (size_t i = 0; i < m.nodes.size(); i++)
      for (int c : m.nodes[i].children) EXPECT_GE(SharedCorners(corners[c], corners[i]), 2) << "node " << c;
    if (pose == &flat) {
      for (const auto& node : corners)
        for (const auto& p : node) EXPECT_NEAR(p[1], corners[0][0][1], 1e-7);
    }
  }
  EXPECT_EQ(Validate({glb}), 0);
}

using Point = std::array<double, 3>;

// An attribute of a primitive, three floats a vertex.
std::vector<Point> Vectors(const tinygltf::Model& m, const tinygltf::Primitive& p, const char* attribute) {
  int accessor = p.attributes.at(attribute);
  const float* v = Data<float>(m, accessor);
  std::vector<Point> out;
  for (size_t i = 0; i < m.accessors[accessor].count; i++) out.push_back({v[3 * i], v[3 * i + 1], v[3 * i + 2]});
  return out;
}

const tinygltf::Primitive* PrimitiveOf(const tinygltf::Model& m, const tinygltf::Mesh& mesh, const std::string& material) {
  for (const tinygltf::Primitive& p : mesh.primitives)
    if (p.material >= 0 && m.materials[p.material].name == material) return &p;
  return nullptr;
}

// The edges of a triangle list that only one triangle has: the outline of
// the area with its holes and windows.
size_t OutlineEdges(const std::vector<Point>& triangles) {
  std::map<std::pair<Point, Point>, int> uses;
  for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    for (int k = 0; k < 3; k++) {
      Point a = triangles[t + k], b = triangles[t + (k + 1) % 3];
      if (b < a) std::swap(a, b);
      uses[{a, b}]++;
    }
  size_t n = 0;
  for (const auto& [edge, count] : uses) n += count == 1;
  return n;
}

// The first of the triangles (all in a plane y = const of the node's frame)
// that holds the point (x, z), with the point's weights on its corners.
std::optional<std::pair<size_t, std::array<double, 3>>> TriangleAt(const std::vector<Point>& triangles, double x,
                                                                    double z) {
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const Point &a = triangles[t], &b = triangles[t + 1], &c = triangles[t + 2];
    double d = (b[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (b[2] - a[2]);
    if (d == 0) continue;
    double u = ((x - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (z - a[2])) / d;
    double v = ((b[0] - a[0]) * (z - a[2]) - (x - a[0]) * (b[2] - a[2])) / d;
    if (u >= 0 && v >= 0 && u + v <= 1) return std::make_pair(t, std::array<double, 3>{1 - u - v, u, v});
  }
  return std::nullopt;
}

bool InsideArea(const std::vector<Point>& triangles, double x, double z) {
  return TriangleAt(triangles, x, z).has_value();
}

double Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// With a board caliper every panel carries the band of its cut edges, in a
// material of its own: two triangles for each edge of its outline, holes
// included, but its creases, each facing away from the board. At caliper 0
// there is no band and the faces are the same.
TEST_P(ModelExportTest, BoardsCarryTheBandOfTheirCutEdges) {
  const std::string doc = (fs::path(VL_EXAMPLES_DIR) / GetParam().file).string();
  ASSERT_EQ(Fold({doc, "--viewer-png", Out("board.png"), "--export", Out("board.glb")}), 0);
  ASSERT_EQ(Fold({doc, "--caliper", "0", "--viewer-png", Out("thin.png"), "--export", Out("thin.glb")}), 0);
  const tinygltf::Model board = Load(Out("board.glb")), thin = Load(Out("thin.glb"));
  ASSERT_EQ(board.nodes.size(), GetParam().panels);
  ASSERT_EQ(thin.nodes.size(), board.nodes.size());
  for (const tinygltf::Material& material : thin.materials) EXPECT_NE(material.name, "Board edges");
  size_t bands = 0;
  for (size_t i = 0; i < board.nodes.size(); i++) {
    const tinygltf::Mesh& mesh = board.meshes.at(board.nodes[i].mesh);
    const tinygltf::Mesh& flat = thin.meshes.at(thin.nodes[i].mesh);
    ASSERT_EQ(flat.primitives.size(), 2u) << "node " << i;
    for (const char* face : {"Printed side", "Board"})
      EXPECT_EQ(Vectors(board, *PrimitiveOf(board, mesh, face), "POSITION").size(),
                Vectors(thin, *PrimitiveOf(thin, flat, face), "POSITION").size())
          << "node " << i << " " << face;
    const std::vector<Point> area = Vectors(board, *PrimitiveOf(board, mesh, "Printed side"), "POSITION");
    const Point up = Vectors(board, *PrimitiveOf(board, mesh, "Printed side"), "NORMAL").at(0);
    const size_t creases = board.nodes[i].children.size() + (i == 0 ? 0 : 1);
    const tinygltf::Primitive* band = PrimitiveOf(board, mesh, "Board edges");
    const size_t corners = band ? Vectors(board, *band, "POSITION").size() : 0;
    EXPECT_EQ(corners, 6 * (OutlineEdges(area) - creases)) << "node " << i;
    if (!band) continue;
    bands++;
    const std::vector<Point> p = Vectors(board, *band, "POSITION"), n = Vectors(board, *band, "NORMAL");
    for (size_t k = 0; k < p.size(); k++) {
      EXPECT_NEAR(Dot(n[k], n[k]), 1.0, 1e-6) << "node " << i;
      EXPECT_NEAR(Dot(n[k], up), 0.0, 1e-6) << "node " << i;
    }
    // A tenth of a millimetre from the middle of each band triangle: out
    // along its normal lies outside the panel, back against it inside.
    for (size_t t = 0; t + 2 < p.size(); t += 3) {
      Point mid = {(p[t][0] + p[t + 1][0] + p[t + 2][0]) / 3, 0, (p[t][2] + p[t + 1][2] + p[t + 2][2]) / 3};
      const Point& normal = n[t];
      EXPECT_FALSE(InsideArea(area, mid[0] + 1e-4 * normal[0], mid[2] + 1e-4 * normal[2])) << "node " << i;
      EXPECT_TRUE(InsideArea(area, mid[0] - 1e-4 * normal[0], mid[2] - 1e-4 * normal[2])) << "node " << i;
    }
    const tinygltf::Material& material = board.materials[band->material];
    EXPECT_EQ(material.pbrMetallicRoughness.metallicFactor, 0.0);
    EXPECT_NEAR(material.pbrMetallicRoughness.roughnessFactor, 0.8, 1e-9);
    EXPECT_LT(material.pbrMetallicRoughness.baseColorTexture.index, 0);
    EXPECT_EQ(band->attributes.count("TEXCOORD_0"), 0u);
  }
  EXPECT_GT(bands, 0u);
  EXPECT_EQ(Validate({Out("board.glb")}), 0);
}

INSTANTIATE_TEST_SUITE_P(ShippedExamples, ModelExportTest,
                         ::testing::Values(Carton{"tray.svg", 9}, Carton{"cube-net.svg", 13},
                                           Carton{"tuck-end-box.svg", 13}),
                         [](const ::testing::TestParamInfo<Carton>& info) {
                           std::string name = fs::path(info.param.file).stem().string();
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

// The OBJ of the same fold is the glTF model's rest pose: a panel's two
// faces and its cut edges as meshes of their own, the same triangles, each
// corner with its texture coordinate, the printed faces' corners where the
// glTF nodes put them.
TEST_P(ModelExportTest, TheObjIsTheCartonTheViewerShows) {
  const fs::path doc = fs::path(VL_EXAMPLES_DIR) / GetParam().file;
  for (const char* name : {"carton.glb", "carton.obj"})
    ASSERT_EQ(Fold({doc.string(), "--viewer-png", Out("viewer.png"), "--export", Out(name)}), 0) << name;
  EXPECT_TRUE(fs::is_regular_file(Out("carton.mtl")));
  EXPECT_TRUE(fs::is_regular_file(Out("carton.png")));
  tinygltf::Model m = Load(Out("carton.glb"));
  size_t gltfTriangles = 0, gltfPrimitives = 0;
  for (const tinygltf::Mesh& mesh : m.meshes)
    for (const tinygltf::Primitive& p : mesh.primitives) {
      gltfTriangles += m.accessors[p.attributes.at("POSITION")].count / 3;
      gltfPrimitives++;
    }
  // The printed side, the back and the cut edges of every panel.
  EXPECT_GT(gltfPrimitives, 2 * GetParam().panels);
  auto corners = WorldCorners(m, {});

  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(Out("carton.obj"), 0);
  ASSERT_TRUE(scene) << importer.GetErrorString();
  EXPECT_EQ(scene->mNumMeshes, gltfPrimitives);
  size_t faces = 0, matched = 0, printed = 0;
  for (unsigned i = 0; i < scene->mNumMeshes; i++) {
    const aiMesh* mesh = scene->mMeshes[i];
    faces += mesh->mNumFaces;
    EXPECT_EQ(mesh->mNumVertices, 3 * mesh->mNumFaces);
    ASSERT_TRUE(mesh->HasTextureCoords(0)) << "mesh " << i;
    for (unsigned f = 0; f < mesh->mNumFaces; f++) {
      ASSERT_EQ(mesh->mFaces[f].mNumIndices, 3u);
      for (unsigned k = 0; k < 3; k++) {
        const aiVector3D& uv = mesh->mTextureCoords[0][mesh->mFaces[f].mIndices[k]];
        EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1) << uv.x << "," << uv.y;
      }
    }
    aiString material;
    scene->mMaterials[mesh->mMaterialIndex]->Get(AI_MATKEY_NAME, material);
    if (std::string(material.C_Str()) != "PrintedSide") continue;
    for (unsigned v = 0; v < mesh->mNumVertices; v++, printed++) {
      const aiVector3D& p = mesh->mVertices[v];
      bool found = false;
      for (const auto& node : corners)
        for (const auto& q : node) found = found || std::hypot(p.x - q[0], p.y - q[1], p.z - q[2]) < 1e-6;
      matched += found;
    }
  }
  EXPECT_EQ(faces, gltfTriangles);
  EXPECT_GT(printed, 0u);
  EXPECT_EQ(matched, printed);
}

// The model stands on its base: the base's printed face at y = 0 and every
// folded panel above it, for a tray and for a box standing on its end. A
// flap that closes parallel to the base lies beyond it by whole boards, on
// either side.
TEST_F(FoldTest, TheFoldedCartonStandsOnItsBase) {
  struct Case {
    const char* file;
    std::vector<std::string> options;
  } cases[] = {{"tray.svg", {}}, {"tuck-end-box.svg", {"--base", "195,190"}}};
  for (const Case& c : cases) {
    std::vector<std::string> args = {(fs::path(VL_EXAMPLES_DIR) / c.file).string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    for (const char* more : {"--viewer-png", "viewer.png", "--export", "carton.glb"})
      args.push_back(std::string(more).find('.') != std::string::npos ? Out(more) : more);
    ASSERT_EQ(Fold(args), 0) << c.file;
    tinygltf::Model m = Load(Out("carton.glb"));
    auto corners = WorldCorners(m, {});
    ASSERT_GT(corners.size(), 1u) << c.file;
    for (const Point& p : corners[0]) EXPECT_NEAR(p[1], 0.0, 1e-7) << c.file;
    for (size_t i = 1; i < corners.size(); i++) {
      double low = 1e300, high = -1e300;
      for (const Point& p : corners[i]) low = std::fmin(low, p[1]), high = std::fmax(high, p[1]);
      if (high - low < 1e-7) {
        EXPECT_GE(low, -kCreaseSlack) << c.file << " node " << i;
        continue;
      }
      EXPECT_GE(low, -1e-7) << c.file << " node " << i;
      EXPECT_GT(high, 0.001) << c.file << " node " << i;
    }
  }
}

// The artwork image a binary model carries, decoded.
vlhost::Image Artwork(const tinygltf::Model& m) {
  vlhost::Image out;
  const tinygltf::BufferView& view = m.bufferViews.at(m.images.at(0).bufferView);
  std::string error;
  EXPECT_TRUE(vlhost::DecodeImage({m.buffers[view.buffer].data.data() + view.byteOffset, view.byteLength}, &out, &error))
      << error;
  return out;
}

// The image's colour at texture coordinates (s, t), the nearest pixel's.
std::array<int, 3> ColourAt(const vlhost::Image& image, double s, double t) {
  int x = std::clamp((int)(s * image.width), 0, image.width - 1);
  int y = std::clamp((int)(t * image.height), 0, image.height - 1);
  const uint8_t* p = image.pixels.data() + ((size_t)y * image.width + x) * image.channels;
  return {p[0], p[1], p[2]};
}

bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  for (int c = 0; c < 3; c++)
    if (std::abs(a[c] - b[c]) > 48) return false;
  return true;
}

// A model texture larger than the viewer's is the artwork rasterized again
// in tiles and joined: one opaque image of the side asked for, on which the
// model's unchanged texture coordinates find the artwork where the viewer's
// texture has it, across the tiles' seams.
TEST_F(FoldTest, ALargerModelTextureJoinsTheTilesIntoOneImage) {
  const std::string doc = (fs::path(VL_EXAMPLES_DIR) / "tray.svg").string();
  ASSERT_EQ(Fold({doc, "--resolution", "1024", "--viewer-png", Out("viewer.png"), "--export", Out("viewer.glb")}), 0);
  ASSERT_EQ(Fold({doc, "--resolution", "1024", "--model-texture", "2048", "--viewer-png", Out("joined.png"), "--export",
                  Out("joined.glb")}),
            0);
  const tinygltf::Model viewer = Load(Out("viewer.glb")), joined = Load(Out("joined.glb"));
  ASSERT_EQ(joined.images.size(), 1u);
  ASSERT_EQ(joined.textures.size(), 1u);
  const vlhost::Image small = Artwork(viewer), large = Artwork(joined);
  EXPECT_EQ(small.width, 1024);
  EXPECT_EQ(large.width, 2048);
  EXPECT_EQ(large.height, 2048);
  EXPECT_EQ(large.channels, 3);  // every pixel opaque

  // Every front face's triangles, at their middles.
  size_t probes = 0, matches = 0;
  ASSERT_EQ(joined.meshes.size(), viewer.meshes.size());
  for (size_t i = 0; i < joined.meshes.size(); i++) {
    const tinygltf::Primitive* front = PrimitiveOf(joined, joined.meshes[i], "Printed side");
    const tinygltf::Primitive* before = PrimitiveOf(viewer, viewer.meshes[i], "Printed side");
    ASSERT_TRUE(front && before);
    const int uvs = front->attributes.at("TEXCOORD_0");
    ASSERT_EQ(joined.accessors[uvs].count, viewer.accessors[before->attributes.at("TEXCOORD_0")].count);
    const float* uv = Data<float>(joined, uvs);
    const float* old = Data<float>(viewer, before->attributes.at("TEXCOORD_0"));
    for (size_t k = 0; k < 2 * joined.accessors[uvs].count; k++) ASSERT_EQ(uv[k], old[k]) << "mesh " << i;
    for (size_t t = 0; t + 2 < joined.accessors[uvs].count; t += 3) {
      double s = (uv[2 * t] + uv[2 * t + 2] + uv[2 * t + 4]) / 3, u = (uv[2 * t + 1] + uv[2 * t + 3] + uv[2 * t + 5]) / 3;
      probes++;
      matches += Near(ColourAt(large, s, u), ColourAt(small, s, u));
    }
  }
  EXPECT_GT(probes, 20u);
  EXPECT_GE(matches, probes * 9 / 10) << matches << " of " << probes;

  // The tray's red dot lies on the base panel's centre, the model's origin:
  // where the base's front triangles put their texture coordinates there.
  const tinygltf::Node& base = joined.nodes.at(joined.scenes.at(0).nodes.at(0));
  const tinygltf::Primitive* front = PrimitiveOf(joined, joined.meshes.at(base.mesh), "Printed side");
  const std::vector<Point> corners = Vectors(joined, *front, "POSITION");
  const float* uv = Data<float>(joined, front->attributes.at("TEXCOORD_0"));
  const auto hit = TriangleAt(corners, -base.translation.at(0), -base.translation.at(2));
  ASSERT_TRUE(hit);
  const auto& [t, weight] = *hit;
  double s = 0, w = 0;
  for (int k = 0; k < 3; k++) s += weight[k] * uv[2 * (t + k)], w += weight[k] * uv[2 * (t + k) + 1];
  std::array<int, 3> red = ColourAt(large, s, w);
  EXPECT_GT(red[0], 2 * red[1]) << red[0] << "," << red[1] << "," << red[2];
  EXPECT_GT(red[0], 2 * red[2]) << red[0] << "," << red[1] << "," << red[2];
  EXPECT_TRUE(Near(red, ColourAt(small, s, w)));

  // The whole square, on a grid that crosses the seams of the 3 x 3 tiles.
  size_t same = 0, points = 0;
  for (int row = 0; row < 96; row++)
    for (int column = 0; column < 96; column++, points++)
      same += Near(ColourAt(large, (column + 0.5) / 96, (row + 0.5) / 96), ColourAt(small, (column + 0.5) / 96, (row + 0.5) / 96));
  EXPECT_GE(same, points * 97 / 100) << same << " of " << points;
  EXPECT_EQ(Validate({Out("joined.glb")}), 0);
}

TEST_F(FoldTest, AJsonModelHasItsBufferAndTextureBesideIt) {
  const std::string gltf = Out("tray.gltf");
  ASSERT_EQ(Fold({(fs::path(VL_EXAMPLES_DIR) / "tray.svg").string(), "--viewer-png", Out("viewer.png"), "--export",
                  gltf}),
            0);
  EXPECT_TRUE(fs::is_regular_file(Out("tray.bin")));
  EXPECT_TRUE(fs::is_regular_file(Out("tray.png")));
  tinygltf::Model m = Load(gltf);
  EXPECT_EQ(m.nodes.size(), 9u);
  EXPECT_EQ(Validate({gltf}), 0);
}

TEST_F(FoldTest, WindowsAFlapInAWindowAndAFlatFoldMakeAValidModel) {
  const std::string glb = Out("sheet.glb");
  ASSERT_EQ(Fold({(fs::path(VL_FOLD_FIXTURES) / "window-sheet.svg").string(), "--base", "60,40", "--viewer-png", Out("viewer.png"), "--export", glb}), 0);
  tinygltf::Model m = Load(glb);
  double widest = 0;
  for (const auto& [node, pose] : Keys(m, true)) widest = std::fmax(widest, Degrees(pose.rotation));
  EXPECT_NEAR(widest, 180.0, 0.1);
  EXPECT_EQ(Validate({glb}), 0);
}

// A flap cut into a panel, in a window or as a tab, hangs from that panel as
// a node of its own and turns out of the panel's plane on its crease.
struct CutFlap {
  const char* name;
  const char* file;
  const char* base;
  size_t panels;
  double flapWidth, flapHeight;    // points, along the layout's x and y
  double panelWidth, panelHeight;  // of the panel that the flap is cut into
  double reach;                    // the flap's extent across its crease
  int depth;                       // hinges from the base
  bool heal = false;               // folded with --heal
};

void PrintTo(const CutFlap& c, std::ostream* os) { *os << c.file; }

class CutFlapTest : public FoldTest, public ::testing::WithParamInterface<CutFlap> {};

// The node whose flat front face spans the given size, or -1.
int NodeOfSize(const std::vector<std::vector<std::array<double, 3>>>& corners, double width, double height) {
  for (size_t i = 0; i < corners.size(); i++) {
    double low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const auto& p : corners[i]) {
      for (int k = 0; k < 3; k++) {
        low[k] = std::fmin(low[k], p[k]);
        high[k] = std::fmax(high[k], p[k]);
      }
    }
    if (std::fabs((high[0] - low[0]) / kMetresPerPoint - width) < 0.5 &&
        std::fabs((high[2] - low[2]) / kMetresPerPoint - height) < 0.5)
      return (int)i;
  }
  return -1;
}

// How far the farthest of the points lies from the plane through the first
// three corners of the face that are not on one line.
double FarthestFromPlane(const std::vector<std::array<double, 3>>& face, const std::vector<std::array<double, 3>>& points) {
  auto sub = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::array<double, 3>{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  };
  std::array<double, 3> normal{};
  const std::array<double, 3> u = sub(face.at(1), face.at(0));
  for (size_t i = 2; i < face.size() && std::hypot(normal[0], normal[1], normal[2]) < 1e-9; i++) {
    const std::array<double, 3> v = sub(face[i], face[0]);
    normal = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  }
  const double length = std::hypot(normal[0], normal[1], normal[2]);
  EXPECT_GT(length, 0);
  double farthest = 0;
  for (const auto& p : points) {
    const std::array<double, 3> d = sub(p, face[0]);
    farthest = std::fmax(farthest, std::fabs(d[0] * normal[0] + d[1] * normal[1] + d[2] * normal[2]) / length);
  }
  return farthest;
}

TEST_P(CutFlapTest, HangsFromItsPanelAndTurnsOutOfIt) {
  const CutFlap& c = GetParam();
  const std::string glb = Out("carton.glb");
  std::vector<std::string> args{(fs::path(VL_FOLD_FIXTURES) / c.file).string(), "--base", c.base, "--viewer-png",
                                 Out("viewer.png"), "--export", glb};
  if (c.heal) args.push_back("--heal");
  ASSERT_EQ(Fold(args), 0);
  tinygltf::Model m = Load(glb);
  ASSERT_EQ(m.nodes.size(), c.panels);
  std::map<int, Pose> flat = Keys(m, false), folded = Keys(m, true);
  auto flatCorners = WorldCorners(m, flat), foldedCorners = WorldCorners(m, folded);
  const int flap = NodeOfSize(flatCorners, c.flapWidth, c.flapHeight);
  const int panel = NodeOfSize(flatCorners, c.panelWidth, c.panelHeight);
  ASSERT_GE(flap, 0);
  ASSERT_GE(panel, 0);

  std::vector<int> parent(m.nodes.size(), -1);
  for (size_t i = 0; i < m.nodes.size(); i++)
    for (int child : m.nodes[i].children) parent.at(child) = (int)i;
  EXPECT_EQ(parent[flap], panel);
  int depth = 0;
  for (int n = flap; parent[n] >= 0 && depth <= (int)m.nodes.size(); n = parent[n]) depth++;
  EXPECT_EQ(depth, c.depth);

  // Flat it lies in its panel; folded to the crease's 90 degrees it stands
  // its whole reach out of the panel, still hinged on the crease.
  EXPECT_GE(SharedCorners(flatCorners[flap], flatCorners[panel]), 2);
  EXPECT_GE(SharedCorners(foldedCorners[flap], foldedCorners[panel]), 2);
  EXPECT_LT(FarthestFromPlane(flatCorners[panel], flatCorners[flap]), 1e-6);
  ASSERT_EQ(folded.count(flap), 1u);
  EXPECT_NEAR(Degrees(folded.at(flap).rotation), 90.0, 0.1);
  EXPECT_NEAR(FarthestFromPlane(foldedCorners[panel], foldedCorners[flap]), c.reach * kMetresPerPoint, kCreaseSlack);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, CutFlapTest,
    ::testing::Values(CutFlap{"FlapInAWindowOfTheBase", "window-sheet.svg", "60,40", 3, 50, 40, 180, 100, 50, 1},
                      CutFlap{"FlapInAWindowOfAWall", "window-flap.svg", "60,60", 3, 30, 25, 80, 80, 25, 2},
                      CutFlap{"TabCutIntoAWall", "cut-tab.svg", "60,60", 3, 40, 30, 80, 80, 30, 2},
                      // Drawn closed on the cut layer and creased on top of
                      // an edge: healed, they fold as the two above.
                      CutFlap{"FlapInAWindowDrawnClosed", "window-flap-drawn-closed.svg", "60,60", 3, 30, 25, 80, 80,
                              25, 2, true},
                      CutFlap{"TabDrawnClosed", "cut-tab-drawn-closed.svg", "60,60", 3, 40, 30, 80, 80, 30, 2, true}),
    [](const ::testing::TestParamInfo<CutFlap>& info) { return std::string(info.param.name); });

TEST_F(FoldTest, AModelThatCannotBeWrittenLeavesNothing) {
  const std::string glb = Out("missing-folder/carton.glb");
  EXPECT_NE(Fold({(fs::path(VL_EXAMPLES_DIR) / "tray.svg").string(), "--viewer-png", Out("viewer.png"), "--export",
                  glb}),
            0);
  EXPECT_FALSE(fs::exists(Out("missing-folder")));
}

}  // namespace
