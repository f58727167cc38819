// Menus: the host's palette group and the groups and items that the plug-in
// adds, their check marks and enabled states, and choosing an item ("AI Menu"/
// "AI Go"). Served as "AI Menu Suite".
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app_suites.h"
#include "host/suites/current_instance.h"

struct HostMenuItem;

struct HostMenuGroup {
  std::string name;
  int32_t options = 0;
  HostMenuItem* parent = nullptr;  // the item whose submenu this is; null in the menu bar
  PluginRef owner = nullptr;       // null: the host's own group
};

struct HostMenuItem {
  std::string name;
  std::string text;  // plain text; "-" is a separator
  HostMenuGroup* group = nullptr;
  int32_t options = 0;
  bool checked = false;
  bool enabled = true;
  HostMenuGroup* submenu = nullptr;
  PluginRef owner = nullptr;

  bool IsSeparator() const { return text == "-"; }
};

namespace vlhost {

class PluginHost;

class MenuSuite : public CurrentInstance<MenuSuite> {
 public:
  // Makes the host's palette group of its host version.
  explicit MenuSuite(PluginHost& host);
  ~MenuSuite();

  void Register();

  // The group the host keeps its palette commands in at its version.
  static const char* PaletteGroupName(int hostVersion);

  HostMenuGroup* FindGroup(std::string_view name) const;
  // Groups and items in the order they were added.
  std::vector<HostMenuGroup*> Groups() const;
  std::vector<HostMenuItem*> ItemsOf(const HostMenuGroup* group) const;
  // The first item with this text that can be chosen (neither a separator nor
  // the parent of a submenu); null when there is none.
  HostMenuItem* FindCommand(std::string_view text) const;
  // Sends "AI Menu"/"AI Go" for the item and returns the plug-in's code;
  // "PARM" for an item that is disabled or cannot be chosen.
  VLErr Choose(HostMenuItem* item);

  // The suite's operations; each checks its handles.
  VLErr AddGroup(PluginRef self, const char* name, int32_t options, HostMenuItem* parent,
                 HostMenuGroup** out);
  VLErr AddItem(PluginRef self, const char* name, const char* groupName, std::string text,
                int32_t options, HostMenuItem** out);
  bool Owns(const HostMenuItem* item) const;

 private:
  PluginHost& host_;
  std::vector<std::unique_ptr<HostMenuGroup>> groups_;
  std::vector<std::unique_ptr<HostMenuItem>> items_;
};

// Length-prefixed text (a length byte, then the bytes) to and from plain text;
// ToLengthPrefixed cuts at 255 bytes, at a whole UTF-8 character.
std::string FromLengthPrefixed(const unsigned char* text);
void ToLengthPrefixed(std::string_view text, unsigned char* out /* 256 bytes */);

}  // namespace vlhost
