// vlrescomp: the build-time resource compiler. Reads the resource sources
// (strings, popup menus, dialog templates, the image manifest with its XPM
// files, the property list) and writes the one resource blob that the module
// carries in its ".vl3d_rsrc" section (layout: host/core/resources/resource_format.h).
//
//   vlrescomp -o BLOB [--strings F]... [--menus F]... [--dialogs F]...
//             [--images F]... [--pipl F]...
//
// Errors name the file and line and exit with status 1; the blob is written to
// a temporary file and renamed, so a failed run never leaves a partial or stale
// blob behind.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "resource_set.h"

using namespace vlrescomp;
using namespace vlhost::rsrc;

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(v >> (8 * i)));
}

void PutF64(std::vector<uint8_t>& out, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  for (int i = 0; i < 8; ++i) out.push_back((uint8_t)(bits >> (8 * i)));
}

void PutStr(std::vector<uint8_t>& out, const std::string& s) {
  PutU32(out, (uint32_t)s.size());
  out.insert(out.end(), s.begin(), s.end());
}

std::vector<uint8_t> MenuBody(const MenuSource& menu) {
  std::vector<uint8_t> out;
  PutU32(out, (uint32_t)menu.entries.size());
  for (const MenuEntrySource& e : menu.entries) {
    PutU32(out, e.flags);
    PutStr(out, e.text);
  }
  return out;
}

std::vector<uint8_t> DialogBody(const DialogSource& d) {
  std::vector<uint8_t> out;
  PutStr(out, d.name);
  PutU32(out, d.kind);
  PutU32(out, (uint32_t)d.titleStringId);
  PutU32(out, (uint32_t)d.width);
  PutU32(out, (uint32_t)d.height);
  PutU32(out, (uint32_t)d.items.size());
  for (const ItemSource& it : d.items) {
    for (int32_t v : {it.id, (int32_t)it.kind, it.left, it.top, it.right, it.bottom, (int32_t)it.flags, it.stringId,
                      it.pictureId, it.selectedPictureId, it.menuId, it.style})
      PutU32(out, (uint32_t)v);
    PutF64(out, it.min);
    PutF64(out, it.max);
    PutF64(out, it.value);
  }
  return out;
}

struct Body {
  uint32_t type;
  int32_t id;
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> BuildBlob(const ResourceSet& set) {
  std::vector<Body> bodies;
  for (const auto& [id, bytes] : set.propertyLists) bodies.push_back({kTypePropertyList, id, bytes});
  for (const auto& [id, text] : set.strings) bodies.push_back({kTypeString, id, {text.begin(), text.end()}});
  for (const auto& [id, menu] : set.menus) bodies.push_back({kTypeMenu, id, MenuBody(menu)});
  for (const auto& [id, dialog] : set.dialogs) bodies.push_back({kTypeDialog, id, DialogBody(dialog)});
  for (const auto& [id, image] : set.images) bodies.push_back({image.type, id, {image.xpm.begin(), image.xpm.end()}});
  std::sort(bodies.begin(), bodies.end(), [](const Body& a, const Body& b) {
    return a.type != b.type ? a.type < b.type : a.id < b.id;
  });

  std::vector<uint8_t> blob(kBlobMagic, kBlobMagic + sizeof kBlobMagic);
  PutU32(blob, kBlobVersion);
  PutU32(blob, (uint32_t)bodies.size());
  size_t offset = kHeaderSize + bodies.size() * kDirectoryEntrySize;
  std::vector<uint8_t> data;
  for (const Body& b : bodies) {
    while ((offset + data.size()) % 4) data.push_back(0);
    PutU32(blob, b.type);
    PutU32(blob, (uint32_t)b.id);
    PutU32(blob, (uint32_t)(offset + data.size()));
    PutU32(blob, (uint32_t)b.bytes.size());
    data.insert(data.end(), b.bytes.begin(), b.bytes.end());
  }
  blob.insert(blob.end(), data.begin(), data.end());
  return blob;
}

void WriteAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw SourceError(tmp + ": cannot be created");
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    out.close();
    if (!out) {
      std::filesystem::remove(tmp);
      throw SourceError(tmp + ": cannot be written");
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::filesystem::remove(tmp);
    throw SourceError(path + ": cannot be replaced: " + ec.message());
  }
}

int Usage() {
  std::cerr << "usage: vlrescomp -o BLOB [--strings F]... [--menus F]... [--dialogs F]... [--images F]... [--pipl F]...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output;
  std::vector<std::string> strings, menus, dialogs, images, pipls;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string v = argv[++i];
    if (a == "-o") output = v;
    else if (a == "--strings") strings.push_back(v);
    else if (a == "--menus") menus.push_back(v);
    else if (a == "--dialogs") dialogs.push_back(v);
    else if (a == "--images") images.push_back(v);
    else if (a == "--pipl") pipls.push_back(v);
    else return Usage();
  }
  if (output.empty()) return Usage();

  try {
    ResourceSet set;
    for (const auto& f : strings) ParseStrings(f, set);
    for (const auto& f : menus) ParseMenus(f, set);
    for (const auto& f : images) ParseImages(f, set);
    for (const auto& f : pipls) ParsePropertyLists(f, set);
    for (const auto& f : dialogs) ParseDialogs(f, set);
    ExpandAndCheckDialogs(set);
    WriteAtomically(output, BuildBlob(set));
  } catch (const std::exception& e) {
    std::error_code ec;
    std::filesystem::remove(output, ec);
    std::cerr << "vlrescomp: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
