// The proof page is a template filled in place: the import map of the inlined
// three.js modules, the settings as JSON, the model as base64.
#include "export/proof_page.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "export/model_files.h"
#include "export/proof_page_scripts.h"
#include "shell/plugin_codes.h"
#include "ui/view_environment.h"

namespace {

// The viewpoints in the order of the display palette's orientation popup.
struct Viewpoint {
  const char* name;
  int32_t preset;
};
constexpr Viewpoint kViewpoints[] = {
    {"Front", 0}, {"Front-left", 1}, {"Front-right", 7}, {"Back", 4}, {"Back-left", 3},
    {"Back-right", 5}, {"Left", 2}, {"Right", 6}, {"Top", 8}, {"Bottom", 9},
};

std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    uint32_t group = 0;
    for (size_t k = 0; k < 3; k++) group = group << 8 | (k < n ? (uint8_t)bytes[i + k] : 0);
    for (size_t k = 0; k < 4; k++) out += k <= n ? kDigits[group >> (18 - 6 * k) & 63] : '=';
  }
  return out;
}

std::string EscapeHtml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// JSON inside a script element: no '<' may open a closing tag there.
std::string ScriptJson(const nlohmann::json& value) {
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), out;
  for (char c : text) out += c == '<' ? std::string("\\u003c") : std::string(1, c);
  return out;
}

double Channel(float value) {
  return std::isfinite(value) ? std::fmin(std::fmax(value, 0.0f), 1.0f) : 0.0;
}

nlohmann::json Settings(const ProofPage& page) {
  nlohmann::json views = nlohmann::json::array();
  int32_t first = 0;
  for (int32_t i = 0; i < (int32_t)(sizeof kViewpoints / sizeof *kViewpoints); i++) {
    float x, y, z;
    OrientationPresetAngles(kViewpoints[i].preset, &x, &y, &z);
    views.push_back({{"name", kViewpoints[i].name}, {"x", x}, {"y", y}, {"z", z}});
    if (kViewpoints[i].preset == page.orientationPreset) first = i;
  }
  nlohmann::json settings = {
      {"title", page.title ? page.title : ""},
      {"background", {Channel(page.background[0]), Channel(page.background[1]), Channel(page.background[2])}},
      {"viewpoints", views},
      {"viewpoint", first},
      {"up", page.up < 0 ? -1 : 1},
  };
  if (std::isfinite(page.startTime) && page.startTime >= 0) settings["startTime"] = page.startTime;
  return settings;
}

std::string CssColour(const ProofPage& page) {
  char text[32];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", (int)std::lround(Channel(page.background[0]) * 255),
                (int)std::lround(Channel(page.background[1]) * 255),
                (int)std::lround(Channel(page.background[2]) * 255));
  return text;
}

void Replace(std::string* text, const std::string& mark, const std::string& value) {
  size_t at = text->find(mark);
  if (at != std::string::npos) text->replace(at, mark.size(), value);
}

}  // namespace

std::string ProofPageHtml(const std::string& glb, const ProofPage& page) {
  std::string html = kProofPageTemplate;
  // Filled from the last mark back, so no inserted value is searched for marks.
  Replace(&html, "@LICENCE@", kThreeLicence);
  Replace(&html, "@MODEL@", Base64(glb));
  Replace(&html, "@SETTINGS@", ScriptJson(Settings(page)));
  Replace(&html, "@IMPORTMAP@", kThreeImportMap);
  Replace(&html, "@BACKGROUND@", CssColour(page));
  Replace(&html, "@TITLE@", EscapeHtml(page.title ? page.title : ""));
  Replace(&html, "@GENERATOR@", std::string("Vorlap3D with three.js ") + kThreeVersion);
  return html;
}

VLErr WriteProofPage(const char* path, const std::string& glb, const ProofPage& page) {
  if (!path || !*path || glb.empty()) return kMissingDataErr;
  return WriteModelFiles({{path, ProofPageHtml(glb, page)}}) ? kNoErr : kInternalHostErr;
}
