// Handle checks, the current document and record conversions of the document suites.
#include "host/suites/suite_handles.h"

#include <cstring>

#include "host/suites/application.h"

namespace vlhost {

VLErr CurrentDocument(Document** doc) {
  Application* app = Application::Current();
  *doc = app ? app->CurrentDocument() : nullptr;
  return *doc ? kNoErr : kNoDocumentErr;
}

namespace {

// Only compares addresses until a document vouches for the handle.
template <typename Object>
VLErr ResolveLive(void* ref, Document** doc, Object** object) {
  Application* app = Application::Current();
  auto* o = static_cast<Object*>(ref);
  if (!app || !o) return kBadParameterErr;
  for (size_t i = 0; i < app->DocumentCount(); ++i) {
    Document* d = app->DocumentAt(i);
    if (d->IsLive(o)) {
      *doc = d;
      *object = o;
      return kNoErr;
    }
  }
  return kBadParameterErr;
}

}  // namespace

VLErr ResolveArt(HostArtRef ref, Document** doc, Art** art) { return ResolveLive(ref, doc, art); }

VLErr ResolveLayer(HostLayerRef ref, Document** doc, Layer** layer) { return ResolveLive(ref, doc, layer); }

bool ToPaintOrder(int32_t value, PaintOrder* order) {
  if (value < kHostPlaceAbove || value > kHostPlaceBelowAll) return false;
  *order = PaintOrder(value);
  return true;
}

bool IsCreatableArtType(int32_t value) {
  return value == kHostGroupArt || value == kHostPathArt || value == kHostCompoundPathArt ||
         value == kHostRasterArt;
}

HostRealRect ToHostRect(const Rect& r) {
  if (r.Empty()) return {0, 0, 0, 0};
  return {float(r.left), float(r.top), float(r.right), float(r.bottom)};
}

Rect FromHostRect(const HostRealRect& r) { return Rect::FromEdges(r.left, r.bottom, r.right, r.top); }

HostRealMatrix ToHostMatrix(const Matrix& m) {
  return {float(m.a), float(m.b), float(m.c), float(m.d), float(m.tx), float(m.ty)};
}

Matrix FromHostMatrix(const HostRealMatrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

HostPathSegment ToHostSegment(const Segment& s) {
  return {{float(s.p.x), float(s.p.y)},
          {float(s.in.x), float(s.in.y)},
          {float(s.out.x), float(s.out.y)},
          s.corner ? 1 : 0};
}

Segment FromHostSegment(const HostPathSegment& s) {
  return {{s.p.h, s.p.v}, {s.in.h, s.in.v}, {s.out.h, s.out.v}, s.corner != 0};
}

std::string_view CutAtCharacter(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t n = maxBytes;
  // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

VLErr CopyText(std::string_view text, char* buffer, int32_t maxBytes) {
  if (!buffer || maxBytes <= 0) return kBadParameterErr;
  std::string_view cut = CutAtCharacter(text, size_t(maxBytes) - 1);
  std::memcpy(buffer, cut.data(), cut.size());
  buffer[cut.size()] = 0;
  return kNoErr;
}

}  // namespace vlhost
