// Script verbs for the mouse in palettes, list boxes and the host's layers:
//   drag "DIALOG" X1 Y1 X2 Y2 [zoom|pan] [steps N]
//   double-click "DIALOG" X Y [zoom|pan]
//   choose-list "DIALOG" ITEM "TEXT"
//   layer "TITLE" visible|hidden|locked|unlocked|rename "NEW"
// Points are in the dialog's local pixels; "zoom" holds the zoom modifier
// (Ctrl in the GUI), "pan" the pan modifier (Shift). The rows of the verb
// table use these functions.
#pragma once
#include <string>
#include <vector>

#include "host/cli/script_reader.h"

namespace vlhost {

std::string CheckDrag(const std::vector<std::string>& args);
ScriptStep Drag(ScriptRunner& runner, const ScriptCommand& command);
std::string CheckDoubleClick(const std::vector<std::string>& args);
ScriptStep DoubleClick(ScriptRunner& runner, const ScriptCommand& command);
std::string CheckChooseList(const std::vector<std::string>& args);
ScriptStep ChooseList(ScriptRunner& runner, const ScriptCommand& command);
std::string CheckLayer(const std::vector<std::string>& args);
ScriptStep LayerVerb(ScriptRunner& runner, const ScriptCommand& command);

}  // namespace vlhost
