// Documents and titles written in tests: SVG documents of layer groups, and
// layer titles in the host's length-prefixed form.
#pragma once
#include <string>
#include <vector>

namespace vltest {

// An SVG document of 200 x 200 points (y up in the document: 200 - SVG y),
// with the namespaces of layers and tags, holding the given layer groups.
std::string SvgDocument(const std::string& layers);
// A layer group; `attributes` go on the group element.
std::string SvgLayer(const std::string& title, const std::string& content, const std::string& attributes = "");

// A title in the layer suite's form: its length in the first byte.
std::vector<unsigned char> Title(const std::string& text);

}  // namespace vltest
