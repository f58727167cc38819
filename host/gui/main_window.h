// The main window: the menu bar (File, Edit, View, the host's palette group
// with the plug-in's commands and their check marks, Help), the toolbox with
// the selection tool and every tool a plug-in added, the open documents in
// tabs (the current tab is the host's current document), the layers panel,
// and a status line.
#pragma once
#include <FL/Fl_Double_Window.H>

#include <deque>
#include <string>
#include <vector>

#include "adm_suites.h"

class Fl_Box;
class Fl_Button;
class Fl_Group;
class Fl_Menu_Bar;
class Fl_Tabs;
struct Fl_Menu_Item;

namespace vlhost {
class Document;
}

namespace vlhost::gui {

class DocumentCanvas;
class GuiApp;
class LayersPanel;

class MainWindow : public Fl_Double_Window {
 public:
  explicit MainWindow(GuiApp& app);
  ~MainWindow() override;

  // Brings menus, toolbox, tabs and layers up to the host's state; cheap
  // when nothing changed.
  void Refresh();
  // The current document's canvas, redrawn (its art may have changed).
  void RedrawCanvas();
  DocumentCanvas* Canvas() const;
  // Where the documents are drawn, in screen coordinates.
  ADMRect CanvasArea() const;
  // Most of the screen's work area, leaving a column on its right for the palettes.
  void FitToScreen();
  // The undo history put `fresh` in the place of `old`: its tab and canvas
  // (zoom and pan) stay.
  void Replaced(Document* old, Document* fresh);
  void Message(const std::string& text);
  void Pointer(const std::string& text);
  // Long work: its progress in the status line, with a Cancel button when
  // the work asks whether to stop; the menus, tools, tabs and layers rest
  // meanwhile. EndProgress brings the message back.
  void ShowProgress(const std::string& text, bool cancellable);  // the title shows it too
  void EndProgress();
  bool CancelPressed() const { return cancelPressed_; }

 private:
  struct MenuCommand;
  void BuildMenus();
  std::string MenuSignature() const;
  void SyncTools();
  void SyncTabs();
  void Rest(bool rest);
  void ShowTitle();  // menus, tools, tabs and layers inactive, or active again
  static void CommandCallback(Fl_Widget* widget, void* data);
  static void TabCallback(Fl_Widget* widget, void* data);

  GuiApp& app_;
  Fl_Menu_Bar* menuBar_;
  Fl_Group* toolbox_;
  Fl_Tabs* tabs_;
  Fl_Box* empty_;
  LayersPanel* layers_;
  Fl_Box* message_;
  Fl_Box* pointer_;
  Fl_Button* cancel_;
  std::string message_text_, pointer_text_, progress_text_, progress_title_;
  bool inProgress_ = false, cancelPressed_ = false;

  std::string menuSignature_;
  std::deque<std::string> menuLabels_;
  std::vector<Fl_Menu_Item> menuItems_;
  std::deque<MenuCommand> menuCommands_;

  size_t toolCount_ = 0;
  std::vector<Document*> tabDocs_;
  std::vector<Fl_Group*> tabGroups_;
  std::vector<DocumentCanvas*> canvases_;
};

}  // namespace vlhost::gui
