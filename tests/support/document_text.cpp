// Writing the tests' SVG documents and layer titles.
#include "tests/support/document_text.h"

#include <cstring>

namespace vltest {

// Joins the pieces as they are, without escaping, so titles, content and attributes must already
// be valid XML.
std::string SvgDocument(const std::string& layers) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" "
         "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
         "xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\" "
         "xmlns:tag=\"urn:vlhost:tags\" xmlns:vlhost=\"urn:vlhost\" "
         "width=\"200pt\" height=\"200pt\" viewBox=\"0 0 200 200\">\n" +
         layers + "</svg>\n";
}

std::string SvgLayer(const std::string& title, const std::string& content, const std::string& attributes) {
  return "<g inkscape:groupmode=\"layer\" inkscape:label=\"" + title + "\" " + attributes + ">\n" + content +
         "</g>\n";
}

std::vector<unsigned char> Title(const std::string& text) {
  std::vector<unsigned char> t(1 + text.size());
  // One byte holds the length, so the text may have at most 255 bytes. "Cut" becomes 3, 'C', 'u',
  // 't', with no closing zero.
  t[0] = (unsigned char)text.size();
  std::memcpy(t.data() + 1, text.data(), text.size());
  return t;
}

}  // namespace vltest
