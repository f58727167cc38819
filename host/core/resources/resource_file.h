// A module's resources as the host sees them: the blob of the ".vl3d_rsrc"
// section, read from the module file without loading it, with typed access to
// strings, popup menus, dialog templates, pictures, cursors and the property list.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "property_list.h"
#include "resource_error.h"
#include "resource_format.h"
#include "xpm_image.h"

namespace vlhost::rsrc {

struct MenuEntry {
  std::string text;
  bool disabled = false;
  bool separator = false;
};

struct Menu {
  int32_t id = 0;
  std::vector<MenuEntry> entries;
};

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
};

struct DialogItem {
  int32_t id = 0;
  ItemKind kind = ItemKind::StaticText;
  Rect bounds;                    // pixels in the dialog, origin top left
  uint32_t flags = 0;             // kItem*
  int32_t stringId = 0;           // its text (0: none)
  int32_t pictureId = 0;          // its picture (0: none)
  int32_t selectedPictureId = 0;  // picture while on/selected (0: none)
  int32_t menuId = 0;             // popup entries (0: none)
  int32_t style = 0;              // kind-specific style code (list boxes)
  double min = 0, max = 0, value = 0;  // numeric range and initial value or entry

  bool Has(uint32_t flag) const { return (flags & flag) != 0; }
};

struct DialogTemplate {
  int32_t id = 0;
  std::string name;
  DialogKind kind = DialogKind::Modal;
  int32_t titleStringId = 0;
  int32_t width = 0, height = 0;
  std::vector<DialogItem> items;  // in creation order

  const DialogItem* Item(int32_t itemId) const;
};

struct ResourceKey {
  uint32_t type;
  int32_t id;
  auto operator<=>(const ResourceKey&) const = default;
};

class ResourceFile {
 public:
  // The resources of the module file at `path` (its ".vl3d_rsrc" section).
  // Throws ResourceError naming the file when it cannot be read, is not an
  // ELF64 module, has no such section or the blob is malformed.
  static ResourceFile FromModule(const std::filesystem::path& path);
  // A blob held in memory; `origin` names it in messages.
  static ResourceFile FromBlob(std::vector<uint8_t> blob, std::string origin = "resource blob");

  const std::string& Origin() const { return origin_; }
  std::vector<ResourceKey> Keys() const;

  // The bytes of one resource, or none. The span lives as long as this object.
  std::optional<std::span<const uint8_t>> Raw(uint32_t type, int32_t id) const;

  // Typed access: none when the resource does not exist; ResourceError when it
  // exists but is malformed.
  std::optional<std::string> String(int32_t id) const;
  std::optional<Menu> PopupMenu(int32_t id) const;
  std::optional<DialogTemplate> Dialog(int32_t id) const;
  std::optional<Image> Picture(int32_t id) const;  // an icon or a bitmap
  std::optional<Image> Cursor(int32_t id) const;

  // The property list resource ("PIPL" 16000) as stored; ResourceError when
  // the module has none.
  std::span<const uint8_t> PropertyListBytes() const;

 private:
  struct Entry {
    ResourceKey key;
    uint32_t offset;
    uint32_t size;
  };
  ResourceFile() = default;
  std::string Describe(uint32_t type, int32_t id) const;
  std::optional<Image> DecodeImage(uint32_t type, int32_t id) const;

  std::string origin_;
  std::vector<uint8_t> blob_;
  std::vector<Entry> entries_;  // sorted by key
};

}  // namespace vlhost::rsrc
