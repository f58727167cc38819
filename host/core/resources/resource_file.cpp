// The resource blob's directory and the decoding of its typed resources (see
// resource_file.h for the interface, resource_format.h for the layout).
#include "resource_file.h"

#include <algorithm>
#include <cstring>

#include "byte_reader.h"
#include "elf_section.h"

namespace vlhost::rsrc {

// Turns a resource blob into a checked directory and decodes single resources from it on request.
// FromModule fetches the section and hands it to FromBlob, which validates the header and every
// directory entry before a ResourceFile exists. The typed accessors then go through Raw, which
// finds the bytes by binary search, and decode them afresh on each call. TypeName and Describe
// supply the wording that ties an error to its resource.
std::string TypeName(uint32_t type) {
  std::string s = "'";
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = (char)(type >> shift);
    s += (c >= 0x20 && c < 0x7f) ? c : '?';
  }
  return s + "'";
}

// Returns the first match if an id occurs twice. The pointer refers into items, so it is valid
// only while that vector is left unchanged.
const DialogItem* DialogTemplate::Item(int32_t itemId) const {
  for (const DialogItem& item : items)
    if (item.id == itemId) return &item;
  return nullptr;
}

ResourceFile ResourceFile::FromModule(const std::filesystem::path& path) {
  return FromBlob(ReadElfSection(path, kSectionName), "resources of " + path.string());
}

// Bounds and order are checked here once, which is why Raw can search and slice without checks of
// its own.
ResourceFile ResourceFile::FromBlob(std::vector<uint8_t> blob, std::string origin) {
  ResourceFile file;
  file.origin_ = std::move(origin);
  file.blob_ = std::move(blob);
  ByteReader r(file.blob_, file.origin_);
  auto magic = r.Bytes(sizeof kBlobMagic);
  if (!std::equal(magic.begin(), magic.end(), std::begin(kBlobMagic))) r.Fail("is not a resource blob (bad magic)");
  uint32_t version = r.U32();
  if (version != kBlobVersion)
    r.Fail("has format version " + std::to_string(version) + ", this host reads " + std::to_string(kBlobVersion));
  uint32_t count = r.U32();
  // Dividing avoids the overflow that multiplying the count could cause: with 40 bytes left, at
  // most 40 / 16 = 2 entries fit. It also bounds the reserve below.
  if (count > r.Remaining() / kDirectoryEntrySize)
    r.Fail("claims " + std::to_string(count) + " resources, more than its directory can hold");
  file.entries_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    Entry e;
    e.key.type = r.U32();
    e.key.id = r.I32();
    e.offset = r.U32();
    e.size = r.U32();
    // The offset is tested first so that the subtraction cannot wrap. In a 100-byte blob, offset
    // 96 allows a size of up to 4, and offset 100 allows only an empty resource.
    if (e.offset > file.blob_.size() || e.size > file.blob_.size() - e.offset)
      r.Fail("resource " + TypeName(e.key.type) + " " + std::to_string(e.key.id) + " lies beyond the blob's end");
    // Requiring each key to be strictly greater than the last rules out disorder and duplicates in
    // one test. Raw's binary search depends on this order.
    if (!file.entries_.empty() && !(file.entries_.back().key < e.key))
      r.Fail("directory is not sorted or holds " + TypeName(e.key.type) + " " + std::to_string(e.key.id) + " twice");
    file.entries_.push_back(e);
  }
  return file;
}

std::vector<ResourceKey> ResourceFile::Keys() const {
  std::vector<ResourceKey> keys;
  for (const Entry& e : entries_) keys.push_back(e.key);
  return keys;
}

// The result is a view into blob_, not a copy. An empty resource gives an empty span, which
// differs from none.
std::optional<std::span<const uint8_t>> ResourceFile::Raw(uint32_t type, int32_t id) const {
  ResourceKey key{type, id};
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key, [](const Entry& e, const ResourceKey& k) { return e.key < k; });
  if (it == entries_.end() || it->key != key) return std::nullopt;
  return std::span<const uint8_t>(blob_).subspan(it->offset, it->size);
}

std::string ResourceFile::Describe(uint32_t type, int32_t id) const {
  return origin_ + ", resource " + TypeName(type) + " " + std::to_string(id);
}

std::optional<std::string> ResourceFile::String(int32_t id) const {
  auto raw = Raw(kTypeString, id);
  if (!raw) return std::nullopt;
  return std::string(raw->begin(), raw->end());
}

std::optional<Menu> ResourceFile::PopupMenu(int32_t id) const {
  auto raw = Raw(kTypeMenu, id);
  if (!raw) return std::nullopt;
  ByteReader r(*raw, Describe(kTypeMenu, id));
  Menu menu;
  menu.id = id;
  // Eight bytes is the smallest entry: four of flags and four of length for an empty text.
  uint32_t count = r.Count(8, "entries");
  for (uint32_t i = 0; i < count; ++i) {
    MenuEntry entry;
    uint32_t flags = r.U32();
    entry.disabled = flags & kMenuEntryDisabled;
    entry.separator = flags & kMenuEntrySeparator;
    entry.text = r.Str();
    menu.entries.push_back(std::move(entry));
  }
  if (!r.AtEnd()) r.Fail("has bytes after its last entry");
  return menu;
}

namespace {

template <size_t N>
bool KnownKind(const KindName (&names)[N], uint32_t value) {
  return std::any_of(std::begin(names), std::end(names), [&](const KindName& k) { return k.value == value; });
}

}  // namespace

std::optional<DialogTemplate> ResourceFile::Dialog(int32_t id) const {
  auto raw = Raw(kTypeDialog, id);
  if (!raw) return std::nullopt;
  ByteReader r(*raw, Describe(kTypeDialog, id));
  DialogTemplate d;
  d.id = id;
  d.name = r.Str();
  uint32_t kind = r.U32();
  // Checked before the cast, so a DialogKind never holds a number without a name in the table; 1,
  // for instance, is rejected.
  if (!KnownKind(kDialogKindNames, kind)) r.Fail("has unknown dialog kind " + std::to_string(kind));
  d.kind = (DialogKind)kind;
  d.titleStringId = r.I32();
  d.width = r.I32();
  d.height = r.I32();
  // Twelve 32-bit fields and three doubles make 72 bytes an item, which must match the reads in
  // the loop below.
  constexpr size_t kItemSize = 4 * 12 + 8 * 3;
  uint32_t count = r.Count(kItemSize, "items");
  for (uint32_t i = 0; i < count; ++i) {
    DialogItem item;
    item.id = r.I32();
    uint32_t itemKind = r.U32();
    if (!KnownKind(kItemKindNames, itemKind))
      r.Fail("item " + std::to_string(item.id) + " has unknown kind " + std::to_string(itemKind));
    item.kind = (ItemKind)itemKind;
    // Braces guarantee left-to-right evaluation, so the four reads fill left, top, right and
    // bottom in file order.
    item.bounds = {r.I32(), r.I32(), r.I32(), r.I32()};
    item.flags = r.U32();
    item.stringId = r.I32();
    item.pictureId = r.I32();
    item.selectedPictureId = r.I32();
    item.menuId = r.I32();
    item.style = r.I32();
    item.min = r.F64();
    item.max = r.F64();
    item.value = r.F64();
    d.items.push_back(item);
  }
  if (!r.AtEnd()) r.Fail("has bytes after its last item");
  return d;
}

// The decoder knows nothing of resources, so its errors are rethrown with the origin, type and id
// in front.
std::optional<Image> ResourceFile::DecodeImage(uint32_t type, int32_t id) const {
  auto raw = Raw(type, id);
  if (!raw) return std::nullopt;
  try {
    return DecodeXpm(std::string_view((const char*)raw->data(), raw->size()));
  } catch (const ResourceError& e) {
    throw ResourceError(Describe(type, id) + ": " + e.what());
  }
}

std::optional<Image> ResourceFile::Picture(int32_t id) const {
  // An icon wins over a bitmap with the same id. A malformed icon throws and does not fall back to
  // the bitmap.
  if (auto icon = DecodeImage(kTypeIcon, id)) return icon;
  return DecodeImage(kTypeBitmap, id);
}

std::optional<Image> ResourceFile::Cursor(int32_t id) const {
  auto image = DecodeImage(kTypeCursor, id);
  if (image && !image->hasHotspot) throw ResourceError(Describe(kTypeCursor, id) + ": cursor has no hotspot");
  return image;
}

std::span<const uint8_t> ResourceFile::PropertyListBytes() const {
  auto raw = Raw(kTypePropertyList, kPropertyListId);
  if (!raw) throw ResourceError(origin_ + " has no property list ('PIPL' " + std::to_string(kPropertyListId) + ")");
  return *raw;
}

}  // namespace vlhost::rsrc
