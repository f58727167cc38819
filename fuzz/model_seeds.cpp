// Seeds for the model fuzz target: the paths of SVG dielines (but those on
// artwork layers) and the generated layouts of the benchmarks, written as
// segment soups.
// Usage: model_seeds OUTDIR [FILE.svg...]
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/segment_soup.h"
#include "host/doc/svg_reader.h"

namespace {

// A path is a crease on a layer titled "Crease", or where its class says
// "fold" or "crease", or where it is dashed; every other path is a cut.
bool IsCrease(const vlhost::Art* art, bool creaseLayer) {
  const std::string& c = art->Class();
  return creaseLayer || c.find("fold") != std::string::npos || c.find("crease") != std::string::npos ||
         !art->Style().dash.empty();
}

void AddPaths(const vlhost::Art* art, bool creaseLayer, std::vector<vlrig::Segment>* out) {
  for (; art; art = art->Above()) {
    if (art->Type() == vlhost::ArtType::Path) {
      int32_t kind = IsCrease(art, creaseLayer) ? kCreaseSeg : kCutSeg;
      const auto& anchors = art->Segments();
      size_t n = anchors.size(), count = art->Closed() ? n : n ? n - 1 : 0;
      for (size_t i = 0; i < count; i++) {
        const vlhost::Segment &a = anchors[i], &b = anchors[(i + 1) % n];
        out->push_back({{a.p.x, a.p.y}, {a.out.x, a.out.y}, {b.in.x, b.in.y}, {b.p.x, b.p.y}, kind});
      }
    }
    AddPaths(art->FirstChild(), creaseLayer, out);
  }
}

bool Write(const std::filesystem::path& file, const vlfuzz::Soup& soup) {
  std::ofstream out(file, std::ios::binary);
  out << vlfuzz::EncodeSoup(soup);
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: model_seeds OUTDIR [FILE.svg...]\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  bool ok = true;
  for (int i = 2; i < argc; i++) {
    vlhost::OpenResult opened = vlhost::OpenSvg(argv[i]);
    if (!opened.doc) {
      std::fprintf(stderr, "%s\n", opened.error.c_str());
      ok = false;
      continue;
    }
    vlfuzz::Soup soup;
    for (size_t l = 0; l < opened.doc->LayerCount(); l++) {
      const vlhost::Layer* layer = opened.doc->LayerAt(l);
      if (layer->Title() != "Artwork")
        AddPaths(layer->Group()->FirstChild(), layer->Title() == "Crease", &soup.segments);
    }
    std::string name = argv[i];
    for (char& c : name) c = c == '/' ? '_' : c;
    ok &= Write(dir / (name + ".soup"), soup);
  }
  vlfuzz::Soup carton{true, vlrig::CartonBasePoint({0, 0}), 0, vlrig::Carton({0, 0})};
  ok &= Write(dir / "carton.soup", carton);
  carton.failAllocation = 300;
  ok &= Write(dir / "carton-failing.soup", carton);
  ok &= Write(dir / "grid.soup", {false, {}, 0, vlrig::CreaseGrid(6)});
  return ok ? 0 : 1;
}
