// The resources read from the source files, before they become the blob, and
// the parsers of the five source formats (each format is documented in the
// header comment of its file under resources/).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/core/resources/resource_format.h"
#include "source_lexer.h"

namespace vlrescomp {

struct MenuEntrySource {
  std::string text;
  uint32_t flags = 0;
};

struct MenuSource {
  std::vector<MenuEntrySource> entries;
  std::string where;
};

struct ItemSource {
  int32_t id = 0;
  uint32_t kind = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  uint32_t flags = 0;
  int32_t stringId = 0, pictureId = 0, selectedPictureId = 0, menuId = 0, style = 0;
  double min = 0, max = 0, value = 0;
  std::string where;
};

struct DialogSource {
  std::string name;
  uint32_t kind = 0;
  int32_t titleStringId = 0;
  int32_t width = 0, height = 0;
  std::vector<ItemSource> items;
  std::vector<int32_t> localeOffsets;  // also emitted at id + offset, texts and menus shifted alike
  std::string where;
};

struct ImageSource {
  uint32_t type = 0;   // kTypeIcon, kTypeBitmap or kTypeCursor
  std::string xpm;     // the file's text, already checked to decode
  std::string where;
};

struct ResourceSet {
  std::map<std::string, std::string> defines;  // named texts, shared by all string files
  std::map<int32_t, std::string> strings;
  std::map<int32_t, MenuSource> menus;
  std::map<int32_t, DialogSource> dialogs;
  std::map<int32_t, ImageSource> images;
  std::map<int32_t, std::vector<uint8_t>> propertyLists;
};

// Each parser adds the file's resources to `set`; a duplicate id or any
// malformed line throws SourceError with the file and line.
void ParseStrings(const std::string& path, ResourceSet& set);
void ParseMenus(const std::string& path, ResourceSet& set);
void ParseDialogs(const std::string& path, ResourceSet& set);
void ParseImages(const std::string& path, ResourceSet& set);
void ParsePropertyLists(const std::string& path, ResourceSet& set);

// Adds the localised copies of the dialogs and checks that every string,
// menu and picture a dialog names exists. Throws SourceError.
void ExpandAndCheckDialogs(ResourceSet& set);

}  // namespace vlrescomp
