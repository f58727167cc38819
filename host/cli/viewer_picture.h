// What the headless commands share around a plug-in run: opening the document
// as a person would (optionally sorted into layers first) and saving the
// viewer palette's picture as it was last presented.
#pragma once
#include <filesystem>
#include <string>

namespace vlhost {

class Document;
class Workbench;

// The dialog name of the plug-in's viewer palette.
extern const char* const kViewerDialogName;

// Opens the SVG and makes it current; with `sort`, puts an unlayered
// dieline's paths into Cut, Crease and Artwork layers in memory first (the
// file is not touched), by the rules of `rulesFile` or, when it is empty, the
// built-in rules. Reader warnings, the sort's lines and, without `sort`, a
// hint when no layer holds cut or crease lines go to stderr prefixed by `who`; the notifications of the opening are delivered. Null
// with `error` when the document or the rules file cannot be read.
Document* OpenDocumentForRun(Workbench& bench, const std::filesystem::path& file, bool sort,
                             const std::string& rulesFile, const std::string& who, std::string* error);

// Writes the viewer's visible image as an opaque PNG, atomically: on failure
// no file is left. False with `error` when there is no viewer palette, its
// window has no pixels, or the file cannot be written.
bool SaveViewerPicture(Workbench& bench, const std::filesystem::path& file, std::string* error);

}  // namespace vlhost
