// Art of a document found as the document tests look for it: by its id, and
// the box its anchors span.
#pragma once
#include <string>

#include "document.h"

namespace vlhost {

// The first art with `id` on any layer; null if none has it.
inline Art* ById(const Document& d, const std::string& id) {
  for (size_t i = 0; i < d.LayerCount(); ++i)
    for (Art* a : d.LayerArtSet(d.LayerAt(i)))
      if (a->Id() == id) return a;
  return nullptr;
}

// The box of a path's anchor points (control handles left out).
inline Rect Extent(const Art* a) {
  Rect r;
  for (const Segment& s : a->Segments()) r.Add(s.p);
  return r;
}

}  // namespace vlhost
