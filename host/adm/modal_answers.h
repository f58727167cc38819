// Scripted answers to modal dialogs: what to set in the dialog and which item
// closes it, in a form that command lines and scripts can write:
//
//   Select Export Format: 4=on; press 1
//
// the dialog's name (or title), a colon, then steps separated by ';':
//   ITEM=on | ITEM=off        a check box or radio button
//   ITEM=NUMBER               a spin edit, numeric text edit or slider
//   ITEM="TEXT"               typed into a text edit
//   ITEM=#N                   entry N (from 0) of a popup or list
//   press ITEM                the item that closes the dialog (default: the
//                             dialog's default button)
// A bare name answers with the default button and the initial state.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vlhost {

struct ModalStep {
  enum class Action { SetOn, SetOff, SetValue, EnterText, ChooseEntry };
  int32_t item = 0;
  Action action = Action::SetOn;
  double value = 0;    // SetValue
  std::string text;    // EnterText
  int32_t entry = -1;  // ChooseEntry
};

struct ModalAnswer {
  std::string dialog;  // name or title; empty: any dialog but the error dialog
  std::vector<ModalStep> steps;
  int32_t pressItem = 0;  // 0: the default button
};

// Parses the form above; none with `error` set to what is wrong.
std::optional<ModalAnswer> ParseModalAnswer(std::string_view text, std::string* error);

}  // namespace vlhost
