// The display palette's Export as a person uses it: the button, then the
// plug-in's "Select Export Format" dialog answered with a format. Front ends
// export through it, so that the plug-in's own path writes the file (it asks
// for the file through the host's file dialogs).
#pragma once
#include <cstdint>

#include "host/adm/dialog_manager.h"

namespace vlhost {

class Workbench;

// The display palette and the items of its template that front ends use.
inline constexpr const char* kDisplayDialog = "VL3D Display Control";
inline constexpr const char* kExportFormatDialog = "Select Export Format";
enum : int32_t {
  kFrameSlider = 2,
  kExportButton = 31,
  kExportOkButton = 1,  // of the format dialog
};
// The format dialog's radio buttons.
enum class ExportFormat : int32_t { kPicture = 3, kDocument = 4, kModel = 5 };

// Whether the viewer shows a folded carton that Export can write as a 3D
// model: the palette's Export can be pressed and the fold has frames.
bool ShowsFoldedModel(Workbench& bench);

// Presses Export and answers the format dialog with `format`; refused (and
// nothing answered later) when the button cannot be pressed.
ActionResult PressExport(Workbench& bench, ExportFormat format);

}  // namespace vlhost
