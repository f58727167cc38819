// Item value rules and lookups of the dialog model.
#include "host/adm/dialog_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace vlhost::adm {

using rsrc::ItemKind;

namespace {

// The unit that items flagged "units" show: their numbers are angles.
constexpr std::string_view kUnitSign = "\xC2\xB0";  // degree sign

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

int32_t List::IndexOf(const Entry* entry) const {
  for (size_t i = 0; i < entries.size(); i++)
    if (entries[i].get() == entry) return (int32_t)i;
  return -1;
}

Entry* List::At(int32_t index) const {
  return index >= 0 && (size_t)index < entries.size() ? entries[(size_t)index].get() : nullptr;
}

bool IsButton(ItemKind kind) { return kind == ItemKind::Button || kind == ItemKind::DefaultButton; }

bool IsRadio(ItemKind kind) {
  return kind == ItemKind::RadioButton || kind == ItemKind::PictureRadioButton;
}

bool IsOnOff(ItemKind kind) {
  return IsRadio(kind) || kind == ItemKind::CheckBox || kind == ItemKind::PictureCheckBox;
}

bool HasList(ItemKind kind) { return IsPopup(kind) || kind == ItemKind::SpinEditPopup || kind == ItemKind::ListBox; }

bool IsPopup(ItemKind kind) { return kind == ItemKind::PopupList || kind == ItemKind::PopupMenu; }

std::optional<double> ParseNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) i++;
  if (i < text.size() && text[i] == '+') i++;
  double number = 0;
  auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), number);
  if (ec != std::errc() || !std::isfinite(number)) return std::nullopt;
  std::string_view rest = text.substr((size_t)(end - text.data()));
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  if (rest.starts_with(kUnitSign)) rest.remove_prefix(kUnitSign.size());
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  if (!rest.empty()) return std::nullopt;
  return number;
}

}  // namespace vlhost::adm

using vlhost::rsrc::ItemKind;

bool ADMItem::IsNumeric() const {
  switch (spec.kind) {
    case ItemKind::SpinEdit:
    case ItemKind::SpinEditPopup:
    case ItemKind::Slider:
      return true;
    case ItemKind::TextEdit:
      return spec.Has(vlhost::rsrc::kItemInteger) || spec.Has(vlhost::rsrc::kItemReal);
    default:
      return false;
  }
}

int32_t ADMItem::ShownPicture() const {
  return On() && selectedPictureId ? selectedPictureId : pictureId;
}

std::string ADMItem::FormatNumber(double number) const {
  char text[64];
  if (IsInteger() || spec.kind == ItemKind::Slider) {
    std::snprintf(text, sizeof text, "%ld", std::lround(number));
  } else {
    std::snprintf(text, sizeof text, "%.2f", number);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    std::snprintf(text, sizeof text, "%s", s.c_str());
  }
  std::string s = text;
  if (spec.Has(vlhost::rsrc::kItemShowUnits)) s += "\xC2\xB0";
  return s;
}

void ADMItem::SetNumber(double number) {
  if (!std::isfinite(number)) return;
  if (IsInteger() || spec.kind == ItemKind::Slider) number = std::round(number);
  if (maximum > minimum) number = std::clamp(number, minimum, maximum);
  value = number;
  text = FormatNumber(number);
}

void ADMItem::SetOn(bool on) {
  value = on ? 1 : 0;
  if (!on || !vlhost::adm::IsRadio(spec.kind) || !dialog) return;
  for (ADMItem* other : dialog->RadioGroup(*this))
    if (other != this) other->value = 0;
}

void ADMItem::SelectEntry(vlhost::adm::Entry* entry) {
  if (!list) return;
  list->active = entry;
  if (vlhost::adm::IsPopup(spec.kind)) value = entry ? list->IndexOf(entry) : -1;
}

ADMItem* ADMDialog::Item(int32_t itemId) const {
  for (const auto& item : items)
    if (item->spec.id == itemId) return item.get();
  return nullptr;
}

ADMRect ADMDialog::LocalRect() const {
  int32_t width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  if (!modal) {
    width -= kADMFrameWidth;
    height -= kADMFrameHeight;
  }
  return {0, 0, std::max(width, 0), std::max(height, 0)};
}

std::vector<ADMItem*> ADMDialog::RadioGroup(const ADMItem& item) const {
  size_t at = 0;
  while (at < items.size() && items[at].get() != &item) at++;
  if (at == items.size()) return {};
  size_t first = at, last = at;
  while (first > 0 && items[first - 1]->spec.kind == item.spec.kind) first--;
  while (last + 1 < items.size() && items[last + 1]->spec.kind == item.spec.kind) last++;
  std::vector<ADMItem*> group;
  for (size_t i = first; i <= last; i++) group.push_back(items[i].get());
  return group;
}
