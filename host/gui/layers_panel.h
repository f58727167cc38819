// The layers panel: the current document's layers from the topmost down,
// each with its visible and locked toggles and its title; a click on a title
// makes the layer current, a double click renames it; buttons make a new
// layer, delete, move up and down, rename. Every change goes through the
// document, so the plug-in hears of it by the layer notifications.
#pragma once
#include <FL/Fl_Group.H>

namespace vlhost {
class Document;
}

namespace vlhost::gui {

class GuiApp;

class LayersPanel : public Fl_Group {
 public:
  LayersPanel(GuiApp& app, int x, int y, int w, int h);
  // Shows the current document's layers.
  void Refresh();

  // The actions of the buttons, also for the menus.
  void NewLayer();
  void DeleteLayer();
  void MoveLayer(int by);  // -1: up, +1: down
  void RenameLayer();

 private:
  class LayerList;
  Document* Doc() const;

  GuiApp& app_;
  LayerList* list_;
};

}  // namespace vlhost::gui
