// Saving documents as SVG (the format rules are in svg_reader.cpp's header):
// geometry in points with a viewBox of the page, layers as Inkscape layers from
// the bottom one up, raster art as embedded PNG, kept elements as they were read.
#pragma once
#include <string>

#include "document.h"

namespace vlhost {

std::string WriteSvg(const Document& doc);

// Writes the file through a temporary file in its folder; false with a message
// naming the file when it cannot be written (the old file, if any, is untouched).
bool SaveSvg(const Document& doc, const std::string& path, std::string* error);

}  // namespace vlhost
