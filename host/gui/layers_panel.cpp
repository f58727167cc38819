// The layer list widget and the panel's buttons.
#include "host/gui/layers_panel.h"


#include "host/gui/gui_app.h"

// FLTK after our headers: fl_draw.H brings in X, whose macros (None, Above,
// Status...) would rewrite names of ours.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#undef Above  // X's, not the paint order's

namespace vlhost::gui {
namespace {

// Drawing and hit testing both divide the list by this height, so a click lands on the row that
// was painted there.
constexpr int kRow = 20;
constexpr int kToggle = 20;  // width of the visible and the locked column
// A light highlight, so that the toggles stay readable on the current layer.
const Fl_Color kCurrentColour = fl_rgb_color(0xC6, 0xDA, 0xF5);

// With 20-pixel cells the centre is 10 pixels in from the cell's corner. A hidden layer gets a dim
// dash rather than an empty cell, so there is still something to click.
void DrawEye(int x, int y, bool open) {
  const int cx = x + kToggle / 2, cy = y + kRow / 2;
  fl_color(open ? FL_FOREGROUND_COLOR : FL_DARK2);
  if (open) {
    fl_arc(cx - 7, cy - 4, 14, 9, 0, 360);
    fl_pie(cx - 2, cy - 2, 5, 5, 0, 360);
  } else {
    fl_line(cx - 6, cy, cx + 6, cy);
  }
}

// An unlocked layer leaves its cell blank, though a click there still toggles the lock. The half
// arc over the filled body is the shackle.
void DrawLock(int x, int y, bool locked) {
  if (!locked) return;
  const int cx = x + kToggle / 2, cy = y + kRow / 2;
  fl_color(FL_FOREGROUND_COLOR);
  fl_rectf(cx - 5, cy - 1, 10, 7);
  fl_arc(cx - 3, cy - 7, 7, 10, 0, 180);
}

}  // namespace

// Keeps no copy of the layers: each draw and each click asks the panel for the current document,
// and row i is the layer at index i.
class LayersPanel::LayerList : public Fl_Widget {
 public:
  LayerList(LayersPanel& panel, int x, int y, int w, int h) : Fl_Widget(x, y, w, h), panel_(panel) {
    box(FL_DOWN_BOX);
    color(FL_BACKGROUND2_COLOR);
  }

  void draw() override {
    draw_box();
    Document* doc = panel_.Doc();
    // There is no scrolling, so the clip cuts off rows that don't fit inside the 2-pixel frame.
    fl_push_clip(x() + 2, y() + 2, w() - 4, h() - 4);
    if (doc) {
      fl_font(FL_HELVETICA, 12);
      for (size_t i = 0; i < doc->LayerCount(); i++) {
        const Layer* layer = doc->LayerAt(i);
        const int ry = y() + 2 + int(i) * kRow;
        const bool current = layer == doc->CurrentLayer();
        fl_color(current ? kCurrentColour : FL_BACKGROUND2_COLOR);
        fl_rectf(x() + 2, ry, w() - 4, kRow);
        DrawEye(x() + 2, ry, layer->Visible());
        DrawLock(x() + 2 + kToggle, ry, !layer->Editable());
        fl_color(FL_FOREGROUND_COLOR);
        std::string title = layer->Title();
        if (!layer->Printing()) title += "  (not printing)";
        // The final 0 turns off FLTK's symbol drawing, so an @ in a layer title appears as typed.
        fl_draw(title.c_str(), x() + 6 + 2 * kToggle, ry, w() - 2 * kToggle - 10, kRow,
                FL_ALIGN_LEFT | FL_ALIGN_CLIP, nullptr, 0);
        fl_color(FL_LIGHT1);
        fl_line(x() + 2, ry + kRow - 1, x() + w() - 3, ry + kRow - 1);
      }
    }
    fl_pop_clip();
  }

  int handle(int event) override {
    if (event != FL_PUSH) return Fl_Widget::handle(event);
    Document* doc = panel_.Doc();
    if (!doc) return 1;
    // A click 45 pixels below the frame gives 45 / 20 = row 2. Clicks below the last layer are
    // swallowed by the null check that follows.
    const int row = (Fl::event_y() - y() - 2) / kRow;
    Layer* layer = row >= 0 ? doc->LayerAt(size_t(row)) : nullptr;
    if (!layer) return 1;
    // Offsets 0 to 19 toggle visibility, 20 to 39 toggle the lock, and the rest of the row makes
    // the layer current.
    const int col = Fl::event_x() - x() - 2;
    if (col < kToggle) doc->SetLayerVisible(layer, !layer->Visible());
    else if (col < 2 * kToggle) doc->SetLayerEditable(layer, !layer->Editable());
    else {
      doc->SetCurrentLayer(layer);
      if (Fl::event_clicks()) {
        // Clearing the count keeps a further quick click from counting as another double click.
        // The selection is recorded before the rename, which works on the layer just made current.
        Fl::event_clicks(0);
        panel_.app_.DocumentEdited();
        panel_.RenameLayer();
        return 1;
      }
    }
    panel_.app_.DocumentEdited();
    return 1;
  }

 private:
  LayersPanel& panel_;
};

LayersPanel::LayersPanel(GuiApp& app, int x, int y, int w, int h) : Fl_Group(x, y, w, h), app_(app) {
  auto* title = new Fl_Box(x, y, w, 20, "Layers");
  title->labelfont(FL_HELVETICA_BOLD);
  title->labelsize(12);
  title->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  // The 46 pixels are the 20-pixel heading plus 26 for the button strip and its gap.
  list_ = new LayerList(*this, x, y + 20, w, h - 46);
  const int by = y + h - 24, bw = (w - 8) / 5;
  struct Spec {
    const char* label;
    const char* tip;
    void (*run)(LayersPanel&);
  };
  // Static because each button's callback keeps a pointer to its entry for as long as the button
  // exists.
  static const Spec kButtons[] = {
      {"New", "New layer above the current one", [](LayersPanel& p) { p.NewLayer(); }},
      {"Delete", "Delete the current layer", [](LayersPanel& p) { p.DeleteLayer(); }},
      {"@-28>", "Move the current layer up", [](LayersPanel& p) { p.MoveLayer(-1); }},
      {"@-22>", "Move the current layer down", [](LayersPanel& p) { p.MoveLayer(+1); }},
      {"Rename", "Rename the current layer", [](LayersPanel& p) { p.RenameLayer(); }},
  };
  for (int i = 0; i < 5; i++) {
    auto* b = new Fl_Button(x + 2 + i * (bw + 1), by, bw, 22, kButtons[i].label);
    b->labelsize(10);
    b->tooltip(kButtons[i].tip);
    // The buttons are created while the group is still open, which makes the panel their parent
    // and the cast valid.
    b->callback([](Fl_Widget* w, void* spec) {
      static_cast<const Spec*>(spec)->run(*static_cast<LayersPanel*>(w->parent()));
    }, (void*)&kButtons[i]);
  }
  end();
  // The list takes up the extra height when the panel grows.
  resizable(list_);
}

Document* LayersPanel::Doc() const { return app_.Bench().App().CurrentDocument(); }

void LayersPanel::Refresh() { list_->redraw(); }

void LayersPanel::NewLayer() {
  Document* doc = Doc();
  if (!doc) return;
  Layer* made = nullptr;
  if (doc->CurrentLayer()) doc->InsertLayer(doc->CurrentLayer(), PaintOrder::Above, &made);
  else doc->InsertLayer(nullptr, PaintOrder::AboveAll, &made);
  app_.DocumentEdited();
}

void LayersPanel::DeleteLayer() {
  Document* doc = Doc();
  if (!doc || !doc->CurrentLayer()) return;
  if (doc->LayerCount() < 2) {
    app_.ShowError("A document keeps at least one layer.");
    return;
  }
  doc->DeleteLayer(doc->CurrentLayer());
  app_.DocumentEdited();
}

// Index 0 is the top row, so -1 moves up. A step past either end, such as +1 from index 2 of 3,
// does nothing and records no undo step.
void LayersPanel::MoveLayer(int by) {
  Document* doc = Doc();
  if (!doc || !doc->CurrentLayer()) return;
  const int at = doc->LayerIndex(doc->CurrentLayer()) + by;
  if (at < 0 || size_t(at) >= doc->LayerCount()) return;
  doc->MoveLayer(doc->CurrentLayer(), size_t(at));
  app_.DocumentEdited();
}

void LayersPanel::RenameLayer() {
  Document* doc = Doc();
  if (!doc || !doc->CurrentLayer()) return;
  Layer* layer = doc->CurrentLayer();
  const char* title = fl_input("Layer title:", layer->Title().c_str());
  // The prompt runs its own event loop, so the layer may be gone when it returns; IsLive must come
  // before the title is read. Cancelling gives null, and an unchanged title leaves the document
  // alone.
  if (!title || !doc->IsLive(layer) || layer->Title() == title) return;
  if (!*title) {
    app_.ShowError("A layer needs a title.");
    return;
  }
  doc->SetLayerTitle(layer, title);
  app_.DocumentEdited();
}

}  // namespace vlhost::gui
