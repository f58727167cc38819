// Parsers of the resource source formats and the dialog cross-checks (see
// resource_set.h; the formats are described at the top of each source file).
#include "resource_set.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "host/core/resources/resource_error.h"
#include "host/core/resources/xpm_image.h"

namespace vlrescomp {

using namespace vlhost::rsrc;

namespace {

const Token& Arg(const SourceLine& line, size_t i, const char* what) {
  if (i >= line.tokens.size()) throw SourceError(line, std::string("missing ") + what);
  return line.tokens[i];
}

const std::string& Word(const SourceLine& line, size_t i, const char* what) {
  const Token& t = Arg(line, i, what);
  if (t.quoted) throw SourceError(line, std::string("expected ") + what + ", found a quoted text");
  return t.text;
}

const std::string& Text(const SourceLine& line, size_t i, const char* what) {
  const Token& t = Arg(line, i, what);
  if (!t.quoted) throw SourceError(line, std::string("expected ") + what + " in double quotes, found '" + t.text + "'");
  return t.text;
}

void NoMore(const SourceLine& line, size_t i) {
  if (i < line.tokens.size()) throw SourceError(line, "unexpected '" + line.tokens[i].text + "'");
}

int32_t ResourceId(const SourceLine& line, const std::string& word) {
  int32_t id = ParseInt(line, word);
  if (id <= 0) throw SourceError(line, "resource id " + word + " must be positive");
  return id;
}

template <size_t N>
uint32_t NamedValue(const SourceLine& line, const KindName (&names)[N], const std::string& word, const char* what) {
  for (const KindName& k : names)
    if (k.name == word) return k.value;
  std::string known;
  for (const KindName& k : names) known += (known.empty() ? "" : ", ") + std::string(k.name);
  throw SourceError(line, "unknown " + std::string(what) + " '" + word + "' (known: " + known + ")");
}

template <class Map>
void CheckNew(const SourceLine& line, const Map& map, int32_t id, const char* what) {
  auto it = map.find(id);
  if (it == map.end()) return;
  if constexpr (requires { it->second.where; })
    throw SourceError(line, std::string(what) + " " + std::to_string(id) + " is already defined at " + it->second.where);
  else
    throw SourceError(line, std::string(what) + " " + std::to_string(id) + " is already defined");
}

// Reads the lines from `i` up to the block's "end" line; returns them.
std::vector<const SourceLine*> Block(const std::vector<SourceLine>& lines, size_t& i) {
  const SourceLine& head = lines[i];
  std::vector<const SourceLine*> body;
  for (++i; i < lines.size(); ++i) {
    if (!lines[i].tokens[0].quoted && lines[i].tokens[0].text == "end") {
      NoMore(lines[i], 1);
      return body;
    }
    body.push_back(&lines[i]);
  }
  throw SourceError(head, "block has no 'end'");
}

}  // namespace

void ParseStrings(const std::string& path, ResourceSet& set) {
  for (const SourceLine& line : ReadSourceLines(path)) {
    const Token& first = line.tokens[0];
    if (!first.quoted && first.text == "define") {
      const std::string& name = Word(line, 1, "a name");
      if (set.defines.count(name)) throw SourceError(line, "'" + name + "' is already defined");
      set.defines[name] = Text(line, 2, "its text");
      NoMore(line, 3);
      continue;
    }
    int32_t id = ResourceId(line, Word(line, 0, "a string id"));
    if (set.strings.count(id)) throw SourceError(line, "string " + std::to_string(id) + " is already defined");
    if (line.tokens.size() < 2) throw SourceError(line, "string " + std::to_string(id) + " has no text");
    std::string text;
    for (size_t k = 1; k < line.tokens.size(); ++k) {
      const Token& t = line.tokens[k];
      if (t.quoted) {
        text += t.text;
      } else {
        auto it = set.defines.find(t.text);
        if (it == set.defines.end()) throw SourceError(line, "'" + t.text + "' is not a defined text");
        text += it->second;
      }
    }
    set.strings[id] = text;
  }
}

void ParseMenus(const std::string& path, ResourceSet& set) {
  std::vector<SourceLine> lines = ReadSourceLines(path);
  for (size_t i = 0; i < lines.size(); ++i) {
    const SourceLine& head = lines[i];
    if (Word(head, 0, "'menu'") != "menu") throw SourceError(head, "expected 'menu ID'");
    int32_t id = ResourceId(head, Word(head, 1, "a menu id"));
    NoMore(head, 2);
    CheckNew(head, set.menus, id, "menu");
    MenuSource menu;
    menu.where = head.Where();
    for (const SourceLine* line : Block(lines, i)) {
      MenuEntrySource entry;
      if (!line->tokens[0].quoted && line->tokens[0].text == "separator") {
        entry.flags = kMenuEntrySeparator;
        NoMore(*line, 1);
      } else {
        entry.text = Text(*line, 0, "an entry text");
        size_t k = 1;
        if (k < line->tokens.size() && !line->tokens[k].quoted && line->tokens[k].text == "disabled") {
          entry.flags |= kMenuEntryDisabled;
          ++k;
        }
        NoMore(*line, k);
      }
      menu.entries.push_back(entry);
    }
    if (menu.entries.empty()) throw SourceError(head, "menu " + std::to_string(id) + " has no entries");
    set.menus[id] = std::move(menu);
  }
}

namespace {

ItemSource ParseItem(const SourceLine& line, const DialogSource& dialog) {
  ItemSource item;
  item.where = line.Where();
  item.id = ParseInt(line, Word(line, 1, "an item id"));
  item.kind = NamedValue(line, kItemKindNames, Word(line, 2, "an item kind"), "item kind");
  item.left = ParseInt(line, Word(line, 3, "left"));
  item.top = ParseInt(line, Word(line, 4, "top"));
  item.right = ParseInt(line, Word(line, 5, "right"));
  item.bottom = ParseInt(line, Word(line, 6, "bottom"));
  if (item.right < item.left || item.bottom < item.top) throw SourceError(line, "item bounds are inverted");
  if (item.left < 0 || item.top < 0 || item.right > dialog.width || item.bottom > dialog.height)
    throw SourceError(line, "item bounds lie outside the " + std::to_string(dialog.width) + " x " +
                                std::to_string(dialog.height) + " dialog");
  for (size_t k = 7; k < line.tokens.size(); ++k) {
    const std::string& word = Word(line, k, "an attribute");
    size_t eq = word.find('=');
    if (eq == std::string::npos) {
      item.flags |= NamedValue(line, kItemFlagNames, word, "item flag");
      continue;
    }
    std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    if (key == "str") item.stringId = ResourceId(line, value);
    else if (key == "pic") item.pictureId = ResourceId(line, value);
    else if (key == "pic-on") item.selectedPictureId = ResourceId(line, value);
    else if (key == "menu") item.menuId = ResourceId(line, value);
    else if (key == "style") item.style = ParseInt(line, value);
    else if (key == "min") item.min = ParseReal(line, value);
    else if (key == "max") item.max = ParseReal(line, value);
    else if (key == "value") item.value = ParseReal(line, value);
    else throw SourceError(line, "unknown attribute '" + key + "'");
  }
  if (item.min > item.max) throw SourceError(line, "min is above max");
  if ((item.min != 0 || item.max != 0) && (item.value < item.min || item.value > item.max))
    throw SourceError(line, "value lies outside min .. max");
  return item;
}

}  // namespace

void ParseDialogs(const std::string& path, ResourceSet& set) {
  std::vector<SourceLine> lines = ReadSourceLines(path);
  std::vector<int32_t> offsets;
  for (size_t i = 0; i < lines.size(); ++i) {
    const SourceLine& head = lines[i];
    const std::string& directive = Word(head, 0, "'dialog' or 'localize'");
    if (directive == "localize") {
      offsets.clear();
      for (size_t k = 1; k < head.tokens.size(); ++k) {
        int32_t off = ParseInt(head, Word(head, k, "an id offset"));
        if (off <= 0) throw SourceError(head, "id offsets must be positive");
        offsets.push_back(off);
      }
      continue;
    }
    if (directive != "dialog") throw SourceError(head, "expected 'dialog' or 'localize'");
    int32_t id = ResourceId(head, Word(head, 1, "a dialog id"));
    CheckNew(head, set.dialogs, id, "dialog");
    DialogSource dialog;
    dialog.where = head.Where();
    dialog.localeOffsets = offsets;
    dialog.name = Text(head, 2, "the dialog name");
    dialog.kind = NamedValue(head, kDialogKindNames, Word(head, 3, "a dialog kind"), "dialog kind");
    dialog.width = ParseInt(head, Word(head, 4, "the width"));
    dialog.height = ParseInt(head, Word(head, 5, "the height"));
    if (dialog.width <= 0 || dialog.height <= 0) throw SourceError(head, "dialog size must be positive");
    for (size_t k = 6; k < head.tokens.size(); ++k) {
      const std::string& word = Word(head, k, "an attribute");
      if (word.rfind("title=", 0) != 0) throw SourceError(head, "unknown dialog attribute '" + word + "'");
      dialog.titleStringId = ResourceId(head, word.substr(6));
    }
    std::set<int32_t> itemIds;
    for (const SourceLine* line : Block(lines, i)) {
      if (Word(*line, 0, "'item'") != "item") throw SourceError(*line, "expected 'item'");
      ItemSource item = ParseItem(*line, dialog);
      if (!itemIds.insert(item.id).second) throw SourceError(*line, "item " + std::to_string(item.id) + " is given twice");
      dialog.items.push_back(item);
    }
    set.dialogs[id] = std::move(dialog);
  }
}

void ParseImages(const std::string& path, ResourceSet& set) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  for (const SourceLine& line : ReadSourceLines(path)) {
    const std::string& kind = Word(line, 0, "'icon', 'bitmap' or 'cursor'");
    ImageSource image;
    image.where = line.Where();
    if (kind == "icon") image.type = kTypeIcon;
    else if (kind == "bitmap") image.type = kTypeBitmap;
    else if (kind == "cursor") image.type = kTypeCursor;
    else throw SourceError(line, "expected 'icon', 'bitmap' or 'cursor', found '" + kind + "'");
    int32_t id = ResourceId(line, Word(line, 1, "an image id"));
    std::filesystem::path file = dir / Word(line, 2, "an XPM file");
    NoMore(line, 3);
    CheckNew(line, set.images, id, "image");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SourceError(line, file.string() + " cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    image.xpm = text.str();
    try {
      Image decoded = DecodeXpm(image.xpm);
      if (image.type == kTypeCursor && !decoded.hasHotspot) throw SourceError(line, file.string() + ": a cursor needs a hotspot");
    } catch (const ResourceError& e) {
      throw SourceError(line, file.string() + ": " + e.what());
    }
    set.images[id] = std::move(image);
  }
}

namespace {

uint32_t FourCharCode(const SourceLine& line, const std::string& word) {
  if (word.size() != 4) throw SourceError(line, "'" + word + "' is not a four-character code");
  return MakeType(word[0], word[1], word[2], word[3]);
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(v >> (8 * i)));
}

}  // namespace

void ParsePropertyLists(const std::string& path, ResourceSet& set) {
  std::vector<SourceLine> lines = ReadSourceLines(path);
  for (size_t i = 0; i < lines.size(); ++i) {
    const SourceLine& head = lines[i];
    if (Word(head, 0, "'pipl'") != "pipl") throw SourceError(head, "expected 'pipl ID'");
    int32_t id = ResourceId(head, Word(head, 1, "a property list id"));
    NoMore(head, 2);
    if (set.propertyLists.count(id)) throw SourceError(head, "property list " + std::to_string(id) + " is already defined");
    std::vector<uint8_t> props;
    uint32_t count = 0;
    for (const SourceLine* line : Block(lines, i)) {
      if (Word(*line, 0, "'property'") != "property") throw SourceError(*line, "expected 'property'");
      uint32_t vendor = FourCharCode(*line, Word(*line, 1, "a vendor code"));
      uint32_t key = FourCharCode(*line, Word(*line, 2, "a key code"));
      const std::string& form = Word(*line, 3, "'code', 'int' or 'text'");
      std::vector<uint8_t> data;
      if (form == "code") {
        PutU32(data, FourCharCode(*line, Word(*line, 4, "a code")));
      } else if (form == "int") {
        PutU32(data, (uint32_t)ParseInt(*line, Word(*line, 4, "a number")));
      } else if (form == "text") {
        const std::string& text = Text(*line, 4, "a text");
        if (text.empty() || text.find('\0') != std::string::npos) throw SourceError(*line, "text must be non-empty");
        data.assign(text.begin(), text.end());
        data.push_back(0);
      } else {
        throw SourceError(*line, "expected 'code', 'int' or 'text', found '" + form + "'");
      }
      NoMore(*line, 5);
      while (data.size() % 4) data.push_back(0);
      PutU32(props, vendor);
      PutU32(props, key);
      PutU32(props, 0);
      PutU32(props, (uint32_t)data.size());
      props.insert(props.end(), data.begin(), data.end());
      ++count;
    }
    std::vector<uint8_t> bytes = {1, 0};
    PutU32(bytes, 0);
    PutU32(bytes, count);
    bytes.insert(bytes.end(), props.begin(), props.end());
    set.propertyLists[id] = std::move(bytes);
  }
}

void ExpandAndCheckDialogs(ResourceSet& set) {
  std::map<int32_t, DialogSource> copies;
  for (const auto& [id, dialog] : set.dialogs) {
    for (int32_t off : dialog.localeOffsets) {
      DialogSource copy = dialog;
      copy.localeOffsets.clear();
      auto shift = [off](int32_t& ref) {
        if (ref) ref += off;
      };
      shift(copy.titleStringId);
      for (ItemSource& item : copy.items) {
        shift(item.stringId);
        shift(item.menuId);
      }
      int32_t newId = id + off;
      if (set.dialogs.count(newId) || copies.count(newId))
        throw SourceError(dialog.where + ": localised copy " + std::to_string(newId) + " collides with another dialog");
      copies[newId] = std::move(copy);
    }
  }
  set.dialogs.merge(copies);

  for (const auto& [id, dialog] : set.dialogs) {
    std::string which = " (dialog " + std::to_string(id) + ")";
    if (dialog.titleStringId && !set.strings.count(dialog.titleStringId))
      throw SourceError(dialog.where + ": title string " + std::to_string(dialog.titleStringId) + " does not exist" + which);
    for (const ItemSource& item : dialog.items) {
      std::string at = item.where + ": item " + std::to_string(item.id);
      if (item.stringId && !set.strings.count(item.stringId))
        throw SourceError(at + ": string " + std::to_string(item.stringId) + " does not exist" + which);
      if (item.menuId && !set.menus.count(item.menuId))
        throw SourceError(at + ": menu " + std::to_string(item.menuId) + " does not exist" + which);
      for (int32_t pic : {item.pictureId, item.selectedPictureId})
        if (pic && (!set.images.count(pic) || set.images.at(pic).type == kTypeCursor))
          throw SourceError(at + ": picture " + std::to_string(pic) + " does not exist" + which);
    }
  }
}

}  // namespace vlrescomp
