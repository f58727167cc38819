// Drawing art with Cairo: rasterizing an art set into new raster art, rendering
// a document's visible art to pixels, and exporting a document as PNG or JPEG.
#pragma once
#include <cairo.h>

#include <functional>
#include <span>
#include <string>

#include "document.h"
#include "image_codec.h"

namespace vlhost {

struct RasterizeSettings {
  double dpi = 72;
  bool antialias = true;
};

// Called before each object is drawn and once at the end with current == total;
// returning false cancels.
using RasterizeProgress = std::function<bool(int current, int total)>;

// Draws every object of `set` (a group with its members; objects listed twice
// count once; hidden art is left out) inside `bounds` at the settings'
// resolution on white, in the document's stacking order, into a new RGB raster
// art placed by order/prep, whose matrix puts it exactly on `bounds`. The set may
// hold art of hidden layers. "STOP" when cancelled, "PARM" for empty bounds or a
// raster too large; nothing is created then.
VLErr Rasterize(Document& doc, std::span<Art* const> set, const Rect& bounds,
                const RasterizeSettings& settings, PaintOrder order, Art* prep,
                const RasterizeProgress& progress, Art** out);

// Draws one art object (and its members) onto cr, whose user space must be the
// document's; hidden art is skipped.
void DrawArt(cairo_t* cr, const Art* a);

// Adds the outline of a path, or of a compound path's member paths, to cr's
// current path (user space the document's), for hit tests and highlights.
void AddArtOutline(cairo_t* cr, const Art* a);

// The visible art of the visible layers inside `area`, on white, RGB.
bool RenderDocument(const Document& doc, const Rect& area, double dpi, bool antialias, Image* out,
                    std::string* error);

// The bounds of the visible art of the visible layers (stroked); empty when none.
Rect VisibleArtBounds(const Document& doc);

// PNG or JPEG by the file's extension (.png, .jpg, .jpeg), of the visible art's
// bounds at 72 dpi; written through a temporary file.
bool ExportImage(const Document& doc, const std::string& path, std::string* error);

// The whole page as PNG at `dpi`, for the workbench.
bool RenderDocumentPng(const Document& doc, const std::string& path, double dpi, std::string* error);

}  // namespace vlhost
