// The workbench in windows: one Workbench on the real clock, driven by FLTK.
// GuiApp owns the main window and the palette windows, runs the event pump
// (FLTK events, then the plug-in's due timers, then repainting), mirrors the
// dialog manager's dialogs through its change listener, presents modal
// dialogs and file choosers, keeps the documents' undo history, and replays a
// script in the open windows.
#pragma once
#include <FL/Fl_RGB_Image.H>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "host/workbench/workbench.h"

namespace vlhost::gui {

struct GuiOptions {
  std::vector<std::filesystem::path> documents;  // opened at start, the last one current
  std::filesystem::path script;                  // replayed in the windows once they are up
  bool quitAfterScript = false;
  std::filesystem::path screenshotDir;           // each window as PNG when the script ends
  std::filesystem::path recentFile;              // the recent files list; empty: in memory
};

class MainWindow;
class PaletteContent;
class PaletteWindow;
class ScriptPlayer;

class GuiApp {
 public:
  GuiApp(Workbench& bench, GuiOptions options);
  ~GuiApp();
  GuiApp(const GuiApp&) = delete;
  GuiApp& operator=(const GuiApp&) = delete;

  // Starts the plug-in, opens the documents and runs until the user quits or
  // the script ends with quitAfterScript. Exit status: the script's, else 0;
  // 1 when the plug-in fails to start or to stop.
  int Run();

  Workbench& Bench() { return bench_; }
  DialogManager& Dialogs() { return bench_.Dialogs(); }
  MainWindow& Main() { return *main_; }

  // ---- After a person's action -------------------------------------------

  // A front-end action on a dialog or item (null: the dialog as a whole):
  // says why it was refused and shows the item as it is, then as DocumentEdited.
  void Acted(ADMItemRef item, const ActionResult& result);
  // After anything a person did: delivers what the host changed, records the
  // current document's undo step and refreshes the windows.
  void DocumentEdited();
  // The status line (and stderr while a script runs).
  void Say(const std::string& message);
  // A host error: a message box, or stderr while a script runs.
  void ShowError(const std::string& message);

  // ---- Event pump ------------------------------------------------------------

  // Handles events for up to maxWait seconds or until the next timer is due,
  // runs the due timers and paints what is invalid.
  void Pump(double maxWait);
  // What the script's `run` does here: passes `ms` of time, or until nothing
  // is due within the idle horizon, while windows go on working.
  EventLoop::Outcome PassTime(std::optional<uint64_t> ms);
  bool ScriptRunning() const;
  void Quit() { quit_ = true; }

  // ---- Documents ---------------------------------------------------------------

  void NewDocument();
  bool OpenDocument(const std::filesystem::path& path);
  void ChooseAndOpen();
  void SaveAs();
  void Export();
  // The folded carton as a 3D model, through the display palette's Export
  // with its format dialog answered "3D model"; possible when the viewer
  // shows a folded carton.
  void ExportModel();
  bool CanExportModel();
  // Records the fold the viewer shows as a video (animation_export.h).
  void ExportAnimation();
  void CloseDocument();
  void SetCurrentDocument(Document* doc);
  void SelectAll(bool select);
  // Puts an unlayered dieline's lines into Cut, Crease and Artwork layers by
  // the built-in sort rules and says what it did.
  void SortIntoLayers();
  // Mends the current document's cut and crease lines and says what changed.
  void HealDieline();
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  const std::vector<std::filesystem::path>& RecentFiles() const { return recent_; }

  // ---- Palettes ------------------------------------------------------------------

  // A picture of the resources over a background, made once; null when missing.
  Fl_RGB_Image* Picture(int32_t id, Fl_Color background, bool inactive);
  std::vector<PaletteWindow*> PaletteWindows() const;
  void DockInto(PaletteContent* content, PaletteWindow* into);
  // Where a palette window about to open at `bounds` goes instead, because
  // there it would cover the canvas (beside the main window, below the
  // palettes already there) or stick out of the screen (onto its edge).
  // None when it can open there.
  std::optional<std::pair<int, int>> PlaceBesideCanvas(const PaletteWindow& window, const ADMRect& bounds) const;
  void Separate(PaletteContent* content);
  // Modal dialogs' contents, so that their items follow the dialog manager.
  void AddModalContent(PaletteContent* content) { contents_[ContentRef(content)] = content; }
  void RemoveModalContent(PaletteContent* content) { contents_.erase(ContentRef(content)); }

 private:
  static ADMDialogRef ContentRef(const PaletteContent* content);
  void OnDialogChanged(ADMDialogRef dialog, ADMItemRef item);
  void OnPresent(ADMDialogRef dialog);
  static void PresentThunk(PlatWindow window, void* user);
  void MakePalette(const ADMDialog& dialog);
  void DropPalette(ADMDialogRef dialog);
  void Regroup(ADMDialogRef dialog);
  PaletteWindow* WindowOf(ADMDialogRef dialog) const;
  void DeleteWindowIfEmpty(PaletteWindow* window);
  void ArrangeTabs(PaletteWindow* window);
  // `extensions`, when given, has the extension of each of the pattern's
  // filters in order: a name with none of them gets the chosen filter's.
  std::optional<std::filesystem::path> ChooseFile(const char* title, const char* pattern,
                                                  const std::filesystem::path& suggested, bool save,
                                                  std::span<const char* const> extensions = {});
  std::optional<std::filesystem::path> ChooseModelFile(const FileRequest& request);
  void InstallPresenters();
  void ResetBaseline();
  void AddRecent(const std::filesystem::path& path);
  void SaveRecent() const;
  void TakeScreenshots();
  // Undo (back) or Redo: the document becomes the last state kept for that
  // way, and the state it leaves is kept for the other.
  void StepThroughHistory(bool back);

  Workbench& bench_;
  GuiOptions options_;
  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<ScriptPlayer> player_;
  std::map<ADMDialogRef, PaletteContent*> contents_;
  std::vector<PaletteWindow*> windows_;
  std::map<std::tuple<int32_t, Fl_Color, bool>, std::unique_ptr<Fl_RGB_Image>> pictures_;
  bool quit_ = false;
  bool stopping_ = false;

  // Undo history: snapshots of each document as SVG text; the baseline is
  // the current document as it was after the last action.
  struct History {
    std::vector<std::string> undo, redo;
  };
  std::map<Document*, History> histories_;
  Document* baselineDoc_ = nullptr;
  std::string baseline_;

  std::vector<std::filesystem::path> recent_;
  std::filesystem::path modelFile_;  // the last file chosen for a 3D model
};

}  // namespace vlhost::gui
