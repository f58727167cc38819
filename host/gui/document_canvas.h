// The document canvas: one document drawn with Cairo by the host's own
// rasterizer (the same drawing as the image export) on its page, with zoom
// (wheel around the pointer, fit to window) and pan (middle or right drag,
// or space and drag). The selection tool selects by click, shift-click and
// rubber band and highlights what is selected; a plug-in's tool gets the
// clicks in document coordinates and shows its cursor while it hovers.
#pragma once
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Widget.H>

#include <memory>
#include <vector>

#include "host/doc/document.h"
#include "host/platform/plat_cursor.h"

namespace vlhost::gui {

class GuiApp;

class DocumentCanvas : public Fl_Widget {
 public:
  DocumentCanvas(GuiApp& app, Document* doc, int x, int y, int w, int h);

  Document* Doc() const { return doc_; }
  void SetDoc(Document* doc) {
    doc_ = doc;
    redraw();
  }
  // Shows the whole page (and any art beyond it).
  void FitToWindow();
  // Zooms by `factor` keeping the document point under (sx, sy) in place.
  void ZoomBy(double factor, int sx, int sy);
  double Zoom() const { return zoom_; }

  void draw() override;
  int handle(int event) override;
  void resize(int x, int y, int w, int h) override;

  // Screen and document coordinates of this canvas.
  Point ToDocument(double sx, double sy) const;
  Point ToScreen(Point p) const;

 private:
  enum class Drag { Idle, Band, Pan };
  void SelectAt(int sx, int sy, bool extend);
  void SelectIn(int x0, int y0, int x1, int y1, bool extend);
  void ShowCursor();
  void ReportPointer(int sx, int sy);

  GuiApp& app_;
  Document* doc_;
  double zoom_ = 1;  // pixels a point
  Point centre_;     // document point at the canvas centre
  bool fitted_ = false;
  Drag drag_ = Drag::Idle;
  int downX_ = 0, downY_ = 0, atX_ = 0, atY_ = 0;
  Point panCentre_;
  std::vector<uint8_t> rgb_;  // the last frame, RGB
  PlatCursor cursorShown_ = nullptr;
  std::unique_ptr<Fl_RGB_Image> cursorImage_;
};

}  // namespace vlhost::gui
