// Writes a proof page around a small model made here: a red board on the
// ground and a green flap hinged on its +x edge that turns up by a quarter
// turn in one second. Stands in for a carton in the browser test.
//
// usage: hinged_boxes OUT.html
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// The plug-in's model export compiles tinygltf's implementation; this links
// against it.
#include "export/gltf_library.h"

#include "export/proof_page.h"

namespace {

constexpr float kSide = 0.1f, kThick = 0.004f;

int32_t AddAccessor(tinygltf::Model* m, const void* data, size_t bytes, int type, int component, size_t count,
                    int target) {
  std::vector<unsigned char>& buffer = m->buffers[0].data;
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = buffer.size();
  view.byteLength = bytes;
  view.target = target;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  buffer.insert(buffer.end(), p, p + bytes);
  while (buffer.size() % 4) buffer.push_back(0);
  m->bufferViews.push_back(view);
  tinygltf::Accessor a;
  a.bufferView = (int)m->bufferViews.size() - 1;
  a.componentType = component;
  a.type = type;
  a.count = count;
  m->accessors.push_back(a);
  return (int32_t)m->accessors.size() - 1;
}

// A box from (0, 0, 0) to (kSide, kThick, kSide) less half a side in z.
int32_t AddBox(tinygltf::Model* m, int32_t material) {
  std::vector<float> p;
  std::vector<uint16_t> index;
  for (int face = 0; face < 6; face++) {
    int axis = face / 2;
    float side = face % 2 ? 1.0f : 0.0f;
    uint16_t first = (uint16_t)(p.size() / 3);
    for (int corner = 0; corner < 4; corner++) {
      float u = corner == 1 || corner == 2 ? 1.0f : 0.0f, v = corner >= 2 ? 1.0f : 0.0f;
      float q[3];
      q[axis] = side;
      q[(axis + 1) % 3] = u;
      q[(axis + 2) % 3] = v;
      p.insert(p.end(), {q[0] * kSide, q[1] * kThick, (q[2] - 0.5f) * kSide});
    }
    for (int k : {0, 1, 2, 0, 2, 3}) index.push_back((uint16_t)(first + k));
  }
  tinygltf::Primitive prim;
  prim.attributes["POSITION"] =
      AddAccessor(m, p.data(), p.size() * 4, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, p.size() / 3,
                  TINYGLTF_TARGET_ARRAY_BUFFER);
  m->accessors.back().minValues = {0, 0, -kSide / 2};
  m->accessors.back().maxValues = {kSide, kThick, kSide / 2};
  prim.indices = AddAccessor(m, index.data(), index.size() * 2, TINYGLTF_TYPE_SCALAR,
                             TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, index.size(), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
  prim.material = material;
  prim.mode = TINYGLTF_MODE_TRIANGLES;
  tinygltf::Mesh mesh;
  mesh.primitives.push_back(prim);
  m->meshes.push_back(mesh);
  return (int32_t)m->meshes.size() - 1;
}

int32_t AddMaterial(tinygltf::Model* m, double r, double g, double b) {
  tinygltf::Material mat;
  mat.pbrMetallicRoughness.baseColorFactor = {r, g, b, 1.0};
  mat.pbrMetallicRoughness.metallicFactor = 0.0;
  mat.doubleSided = true;
  m->materials.push_back(mat);
  return (int32_t)m->materials.size() - 1;
}

std::string HingedBoxes() {
  tinygltf::Model m;
  m.asset.version = "2.0";
  m.buffers.resize(1);
  tinygltf::Node board, flap;
  board.mesh = AddBox(&m, AddMaterial(&m, 0.8, 0.1, 0.1));
  flap.mesh = AddBox(&m, AddMaterial(&m, 0.1, 0.7, 0.1));
  flap.translation = {kSide, 0, 0};
  board.children = {1};
  m.nodes = {board, flap};
  tinygltf::Scene scene;
  scene.nodes = {0};
  m.scenes.push_back(scene);
  m.defaultScene = 0;

  // A quarter turn about +z, sampled densely enough to stay a turn.
  std::vector<float> times, turns;
  for (int i = 0; i <= 10; i++) {
    double half = 0.25 * M_PI * i / 10;
    times.push_back(0.1f * (float)i);
    turns.insert(turns.end(), {0.0f, 0.0f, (float)std::sin(half), (float)std::cos(half)});
  }
  tinygltf::AnimationSampler sampler;
  sampler.input = AddAccessor(&m, times.data(), times.size() * 4, TINYGLTF_TYPE_SCALAR,
                              TINYGLTF_COMPONENT_TYPE_FLOAT, times.size(), 0);
  m.accessors.back().minValues = {0.0};
  m.accessors.back().maxValues = {1.0};
  sampler.output = AddAccessor(&m, turns.data(), turns.size() * 4, TINYGLTF_TYPE_VEC4,
                               TINYGLTF_COMPONENT_TYPE_FLOAT, turns.size() / 4, 0);
  sampler.interpolation = "LINEAR";
  tinygltf::AnimationChannel channel;
  channel.sampler = 0;
  channel.target_node = 1;
  channel.target_path = "rotation";
  tinygltf::Animation fold;
  fold.name = "Fold";
  fold.samplers.push_back(sampler);
  fold.channels.push_back(channel);
  m.animations.push_back(fold);

  std::ostringstream out;
  tinygltf::TinyGLTF writer;
  if (!writer.WriteGltfSceneToStream(&m, out, false, true)) return {};
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hinged_boxes OUT.html\n");
    return 2;
  }
  std::string glb = HingedBoxes();
  // Navy blue: a background that neither box's colour is near; the palette's
  // first viewpoint (preset 9) on the flat first pose.
  ProofPage page = {"Hinged <boxes> & flap", {0.0f, 0.0f, 0.5f, 1.0f}, 9, 0.0, 1.0};
  VLErr rc = WriteProofPage(argv[1], glb, page);
  if (rc != kNoErr) {
    std::fprintf(stderr, "hinged_boxes: the page was not written (%08x)\n", (unsigned)rc);
    return 1;
  }
  return 0;
}
