// Preferences: values under a prefix and a key, kept in memory and persisted in
// an INI file (one section a prefix, "key=value" lines; values with "\\", "\n"
// and "\r" escaped). The file is read when the workbench starts and written
// atomically when it stops, if anything was put; a file with lines that are not
// preferences is reported and never written over, so nothing in it is lost.
// Served as "AI Preference Suite".
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app_suites.h"
#include "host/suites/current_instance.h"

namespace vlhost {

class PluginHost;

class PreferenceSuite : public CurrentInstance<PreferenceSuite> {
 public:
  // prefix -> key -> value as text
  using Values = std::map<std::string, std::map<std::string, std::string>, std::less<>>;

  // `file` empty: preferences live in memory only.
  PreferenceSuite(PluginHost& host, std::filesystem::path file);
  ~PreferenceSuite();

  void Register();

  // $XDG_CONFIG_HOME/vlhost/preferences.ini, else ~/.config/vlhost/preferences.ini;
  // empty when neither variable is set.
  static std::filesystem::path DefaultPath();

  const std::filesystem::path& File() const { return file_; }
  // Reads the file (a missing one is no error); false with a message naming the
  // file and line when it cannot be read or has a bad line. The good lines are
  // kept either way.
  bool Load(std::string* error);
  // Writes the file through a temporary one when something was put since it
  // was read; false with a message when that fails or the file must be kept.
  bool Save(std::string* error);

  std::optional<std::string> Get(std::string_view prefix, std::string_view key) const;
  // "PARM" for a prefix or key that the file cannot hold.
  VLErr Put(std::string_view prefix, std::string_view key, std::string value);
  const Values& All() const { return values_; }

  // The file's text and back; Parse takes every good line and tells the first
  // bad one (its 1-based number and what is wrong).
  static std::string Format(const Values& values);
  static bool Parse(std::string_view text, Values* values, int* badLine, std::string* error);
  static bool IsValidName(std::string_view name);

 private:
  PluginHost& host_;
  std::filesystem::path file_;
  Values values_;
  bool dirty_ = false;
  bool keepFile_ = false;  // the file had bad lines: writing it would lose them
};

}  // namespace vlhost
