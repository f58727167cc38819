// The menu groups and items and "AI Menu Suite".
#include "host/suites/menu_suite.h"

#include <algorithm>
#include <cstring>

#include "host/core/plugin_host.h"
#include "host/suites/owned_fields.h"
#include "host/suites/suite_version.h"

namespace vlhost {
namespace {

// Keeps menu groups and items in two owning lists and lets the plug-in add to them and edit them
// through a table of plain functions. Those functions reach the live instance through
// MenuSuite::Current() and refuse when there is none. A handle is the address of a record,
// accepted only if it is found in the item list. A group has to exist before items can name it.
// Nothing here removes a record, and each has its own allocation, so handles stay valid until the
// suite is destroyed.
MenuSuite* Menus() { return MenuSuite::Current(); }

VLErr SuiteAddMenuGroup(PluginRef self, const char* groupName, int32_t options,
                        HostMenuItemRef parentItem, HostMenuGroupRef* group) {
  // `group` is tested here because AddGroup writes through it without a test of its own.
  if (!Menus() || !group) return kBadParameterErr;
  return Menus()->AddGroup(self, groupName, options, parentItem, group);
}

VLErr SuiteAddMenuItem(PluginRef self, const char* itemName, const char* groupName,
                       const unsigned char* itemText, int32_t options, HostMenuItemRef* item) {
  // `itemText` must be tested before the call, since FromLengthPrefixed reads its length byte
  // while the arguments are being built.
  if (!Menus() || !itemText || !item) return kBadParameterErr;
  return Menus()->AddItem(self, itemName, groupName, FromLengthPrefixed(itemText), options, item);
}

// The item behind a handle, or null when it is none of ours.
HostMenuItem* Item(HostMenuItemRef item) { return Menus() && Menus()->Owns(item) ? item : nullptr; }

VLErr SuiteGetItemText(HostMenuItemRef item, unsigned char* itemText) {
  // Item() only compares addresses, so a handle that is not ours is refused before it is ever
  // dereferenced.
  if (!Item(item) || !itemText) return kBadParameterErr;
  ToLengthPrefixed(item->text, itemText);
  return kNoErr;
}

VLErr SuiteSetItemText(HostMenuItemRef item, const unsigned char* itemText) {
  if (!Item(item) || !itemText) return kBadParameterErr;
  item->text = FromLengthPrefixed(itemText);
  return kNoErr;
}

// Positional, in the member order of HostMenuSuite. SetFlag and GetField take Item as their
// lookup, which gives the flags the same handle check as the text functions.
const HostMenuSuite kMenuSuite = {
    SuiteAddMenuGroup, SuiteAddMenuItem, SuiteGetItemText, SuiteSetItemText,
    SetFlag<Item, &HostMenuItem::checked>, GetField<Item, &HostMenuItem::checked>,
    SetFlag<Item, &HostMenuItem::enabled>, GetField<Item, &HostMenuItem::enabled>,
};

}  // namespace

// The palette group is made first, so it heads Groups(), and items can be added to it before the
// plug-in adds a group. Its name is thereby taken: AddGroup refuses it.
MenuSuite::MenuSuite(PluginHost& host) : host_(host) {
  auto group = std::make_unique<HostMenuGroup>();
  group->name = PaletteGroupName(host.Options().hostVersion);
  groups_.push_back(std::move(group));
}

MenuSuite::~MenuSuite() = default;

void MenuSuite::Register() {
  const int v = host_.Options().hostVersion;
  host_.Suites().Register("AI Menu Suite", SuiteVersionFor(v, "AI Menu Suite"), &kMenuSuite);
}

const char* MenuSuite::PaletteGroupName(int hostVersion) {
  return hostVersion >= 10 ? kHostToolPalettesMenuGroup : kHostPalettesMenuGroup;
}

HostMenuGroup* MenuSuite::FindGroup(std::string_view name) const {
  for (const auto& g : groups_)
    if (g->name == name) return g.get();
  return nullptr;
}

std::vector<HostMenuGroup*> MenuSuite::Groups() const {
  std::vector<HostMenuGroup*> out;
  for (const auto& g : groups_) out.push_back(g.get());
  return out;
}

std::vector<HostMenuItem*> MenuSuite::ItemsOf(const HostMenuGroup* group) const {
  std::vector<HostMenuItem*> out;
  for (const auto& i : items_)
    if (i->group == group) out.push_back(i.get());
  return out;
}

HostMenuItem* MenuSuite::FindCommand(std::string_view text) const {
  for (const auto& i : items_)
    if (i->text == text && !i->IsSeparator() && !i->submenu) return i.get();
  return nullptr;
}

bool MenuSuite::Owns(const HostMenuItem* item) const {
  return item && std::any_of(items_.begin(), items_.end(), [item](const auto& i) { return i.get() == item; });
}

VLErr MenuSuite::Choose(HostMenuItem* item) {
  // Owns must come first, because the remaining tests read the item. An item with a submenu only
  // opens that submenu and is not a command.
  if (!Owns(item) || !item->enabled || item->IsSeparator() || item->submenu) return kBadParameterErr;
  HostMenuMessage message{};
  message.menuItem = item;
  return host_.Send(kCallerMenu, kSelectorGo, &message.d);
}

VLErr MenuSuite::AddGroup(PluginRef self, const char* name, int32_t options, HostMenuItem* parent,
                          HostMenuGroup** out) {
  // Group names are unique, which is why FindGroup may stop at its first match. Item names are not
  // checked for duplicates.
  if (!name || !*name || FindGroup(name)) return kBadParameterErr;
  // A parent has room for one submenu pointer, so a second group under the same item is refused.
  if (parent && (!Owns(parent) || parent->IsSeparator() || parent->submenu)) return kBadParameterErr;
  auto group = std::make_unique<HostMenuGroup>();
  group->name = name;
  group->options = options;
  group->parent = parent;
  group->owner = self;
  // Links both directions: from here on the parent can no longer be chosen. The raw pointer stays
  // good after the move below, which transfers ownership without moving the record.
  if (parent) parent->submenu = group.get();
  *out = group.get();
  groups_.push_back(std::move(group));
  return kNoErr;
}

VLErr MenuSuite::AddItem(PluginRef self, const char* name, const char* groupName, std::string text,
                         int32_t options, HostMenuItem** out) {
  if (!name || !groupName) return kBadParameterErr;
  HostMenuGroup* group = FindGroup(groupName);
  // An unknown group answers kNotFoundErr, unlike a missing argument, so the caller can tell the
  // two apart.
  if (!group) return kNotFoundErr;
  auto item = std::make_unique<HostMenuItem>();
  item->name = name;
  item->text = std::move(text);
  item->group = group;
  item->options = options;
  item->owner = self;
  *out = item.get();
  items_.push_back(std::move(item));
  return kNoErr;
}

std::string FromLengthPrefixed(const unsigned char* text) {
  return std::string(reinterpret_cast<const char*>(text) + 1, text[0]);
}

void ToLengthPrefixed(std::string_view text, unsigned char* out) {
  // The loop looks at the first byte left out. With 256 bytes whose last two form one character,
  // text[255] is a continuation byte, so n drops to 254 and the whole character is left out.
  size_t n = std::min<size_t>(text.size(), 255);
  // Back off continuation bytes so that the cut falls between characters.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  // n is at most 255, so it fits the length byte. No terminator is written.
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, text.data(), n);
}

}  // namespace vlhost
