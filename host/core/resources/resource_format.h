// The binary layout of the module's resource blob (the ELF section ".vl3d_rsrc"),
// shared by the build-time compiler (resources/compiler) and the host's reader.
//
// Everything is little-endian. A four-character code such as 'SPEA' is the
// big-endian value of its four characters (0x53504541, the same convention as
// the result codes) stored as a little-endian 32-bit word, so the bytes in the
// file read "AEPS".
//
// Blob:
//   char[8]  "VL3DRSRC"
//   u32      format version (kBlobVersion)
//   u32      number of resources n
//   n times  { u32 type, i32 id, u32 offset, u32 size }   sorted by (type, id)
//   data     each resource's bytes at its offset (from the blob's start),
//            aligned to 4 bytes
//
// Resource bodies by type (text is UTF-8; "str" is u32 byte count + bytes):
//   'PIPL'  the host property list, exactly as the host expects it
//   'STR '  the text's bytes, no terminator
//   'MENU'  u32 entry count, then per entry { u32 flags (kMenuEntry*), str text }
//   'DLOG'  str name, u32 kind (DialogKind), i32 title string id (0: none),
//           i32 width, i32 height, u32 item count, then per item:
//           i32 id, u32 kind (ItemKind), i32 left, top, right, bottom,
//           u32 flags (kItem*), i32 string id, i32 picture id,
//           i32 second picture id (the "on"/selected picture), i32 menu id,
//           i32 style, f64 min, f64 max, f64 value     (0 where unused)
//   'ICON', 'PICT'  XPM text of an icon or a bitmap picture
//   'CURS'  XPM text with the hotspot in its values line
#pragma once
#include <cstdint>
#include <string_view>

#include "result_codes.h"

namespace vlhost::rsrc {

constexpr char kBlobMagic[8] = {'V', 'L', '3', 'D', 'R', 'S', 'R', 'C'};
constexpr uint32_t kBlobVersion = 1;
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kDirectoryEntrySize = 16;
constexpr std::string_view kSectionName = ".vl3d_rsrc";

// Four characters as one code, the same convention as the result codes.
constexpr uint32_t MakeType(char a, char b, char c, char d) { return (uint32_t)FourCC(a, b, c, d); }

constexpr uint32_t kTypePropertyList = MakeType('P', 'I', 'P', 'L');
constexpr uint32_t kTypeString = MakeType('S', 'T', 'R', ' ');
constexpr uint32_t kTypeMenu = MakeType('M', 'E', 'N', 'U');
constexpr uint32_t kTypeDialog = MakeType('D', 'L', 'O', 'G');
constexpr uint32_t kTypeIcon = MakeType('I', 'C', 'O', 'N');
constexpr uint32_t kTypeBitmap = MakeType('P', 'I', 'C', 'T');
constexpr uint32_t kTypeCursor = MakeType('C', 'U', 'R', 'S');

constexpr int32_t kPropertyListId = 16000;

// Menu entry flags.
constexpr uint32_t kMenuEntryDisabled = 1;
constexpr uint32_t kMenuEntrySeparator = 2;

enum class DialogKind : uint32_t {
  Modal = 0,             // style code 0
  Floating = 2,          // floating palette, not docked in tab groups
  TabbedFloating = 3,    // floating palette that can share a tabbed group
  ResizableFloating = 4, // resizable floating tool window
};

enum class ItemKind : uint32_t {
  Button = 1,           // text push button
  DefaultButton,        // text push button answering Return
  StaticText,
  PictureStatic,
  PictureButton,        // picture push button
  PictureRadioButton,
  PictureCheckBox,
  CheckBox,
  RadioButton,
  PopupList,
  PopupMenu,
  SpinEdit,
  SpinEditPopup,        // spin edit with a popup of preset values
  TextEdit,
  Slider,
  ListBox,
  User,                 // drawn by its owner (viewer surface, progress bar)
  Frame,
};

// Item flags.
constexpr uint32_t kItemDisabled = 1;      // starts disabled
constexpr uint32_t kItemRightAligned = 2;  // text right-justified
constexpr uint32_t kItemInteger = 4;       // numeric text shows integers
constexpr uint32_t kItemReal = 8;          // numeric text shows reals
constexpr uint32_t kItemShowUnits = 16;    // numeric text shows its unit
constexpr uint32_t kItemClickable = 32;    // a picture that notifies on click
constexpr uint32_t kItemHidden = 64;       // starts hidden

struct KindName {
  uint32_t value;
  std::string_view name;
};

// Names of the kinds as the source files and diagnostics spell them.
constexpr KindName kDialogKindNames[] = {
    {(uint32_t)DialogKind::Modal, "modal"},
    {(uint32_t)DialogKind::Floating, "floating"},
    {(uint32_t)DialogKind::TabbedFloating, "tabbed-floating"},
    {(uint32_t)DialogKind::ResizableFloating, "resizable-floating"},
};

constexpr KindName kItemKindNames[] = {
    {(uint32_t)ItemKind::Button, "button"},
    {(uint32_t)ItemKind::DefaultButton, "default-button"},
    {(uint32_t)ItemKind::StaticText, "static-text"},
    {(uint32_t)ItemKind::PictureStatic, "picture-static"},
    {(uint32_t)ItemKind::PictureButton, "picture-button"},
    {(uint32_t)ItemKind::PictureRadioButton, "picture-radio-button"},
    {(uint32_t)ItemKind::PictureCheckBox, "picture-check-box"},
    {(uint32_t)ItemKind::CheckBox, "check-box"},
    {(uint32_t)ItemKind::RadioButton, "radio-button"},
    {(uint32_t)ItemKind::PopupList, "popup-list"},
    {(uint32_t)ItemKind::PopupMenu, "popup-menu"},
    {(uint32_t)ItemKind::SpinEdit, "spin-edit"},
    {(uint32_t)ItemKind::SpinEditPopup, "spin-edit-popup"},
    {(uint32_t)ItemKind::TextEdit, "text-edit"},
    {(uint32_t)ItemKind::Slider, "slider"},
    {(uint32_t)ItemKind::ListBox, "list-box"},
    {(uint32_t)ItemKind::User, "user"},
    {(uint32_t)ItemKind::Frame, "frame"},
};

constexpr KindName kItemFlagNames[] = {
    {kItemDisabled, "disabled"}, {kItemRightAligned, "right"},  {kItemInteger, "integer"},
    {kItemReal, "real"},         {kItemShowUnits, "units"},     {kItemClickable, "clickable"},
    {kItemHidden, "hidden"},
};

}  // namespace vlhost::rsrc
