// What the document suites share: turning the plug-in's handles back into host
// objects (checked: a stale or foreign handle is refused, never followed), the
// current document, and conversions between the C records and host/doc types.
#pragma once
#include <string>
#include <string_view>
#include <type_traits>

#include "art_suites.h"
#include "host/doc/document.h"

namespace vlhost {

// The current document of the current application; kNoDocumentErr without one.
VLErr CurrentDocument(Document** doc);

// The open document that holds live art `ref`; kBadParameterErr otherwise.
VLErr ResolveArt(HostArtRef ref, Document** doc, Art** art);
// The same for a live layer.
VLErr ResolveLayer(HostLayerRef ref, Document** doc, Layer** layer);

// Live art of one type; kBadParameterErr for any other art.
template <ArtType Type>
VLErr ResolveArtOf(HostArtRef ref, Document** doc, Art** art) {
  VLErr rc = ResolveArt(ref, doc, art);
  if (rc) return rc;
  return (*art)->Type() == Type ? kNoErr : kBadParameterErr;
}

// The two shapes of a suite call on one handle, for any resolver of the form
// above. WithResolved answers the resolver's code for a bad handle, else
// act(doc, object). ReadResolved first answers kBadParameterErr for a missing
// out, then stores read(doc, object) in *out; a handle out is null after any
// failure, so that a caller never follows a stale one.
template <typename Handle, typename Object, typename Act>
VLErr WithResolved(VLErr (*resolve)(Handle, Document**, Object**), std::type_identity_t<Handle> ref, Act act) {
  Document* doc;
  Object* object;
  VLErr rc = resolve(ref, &doc, &object);
  if (rc) return rc;
  return act(doc, object);
}

template <typename Handle, typename Object, typename Out, typename Read>
VLErr ReadResolved(VLErr (*resolve)(Handle, Document**, Object**), std::type_identity_t<Handle> ref, Out* out,
                   Read read) {
  if (!out) return kBadParameterErr;
  if constexpr (std::is_pointer_v<Out>) *out = nullptr;
  return WithResolved(resolve, ref, [&](Document* doc, Object* object) {
    *out = read(doc, object);
    return kNoErr;
  });
}

inline HostArtRef ToRef(Art* a) { return reinterpret_cast<HostArtRef>(a); }
inline HostLayerRef ToRef(Layer* l) { return reinterpret_cast<HostLayerRef>(l); }

// Paint orders and art types of the interface; false for values outside them.
bool ToPaintOrder(int32_t value, PaintOrder* order);
bool IsCreatableArtType(int32_t value);

HostRealRect ToHostRect(const Rect& r);  // all 0 for an empty rectangle
Rect FromHostRect(const HostRealRect& r);
HostRealMatrix ToHostMatrix(const Matrix& m);
Matrix FromHostMatrix(const HostRealMatrix& m);
HostPathSegment ToHostSegment(const Segment& s);
Segment FromHostSegment(const HostPathSegment& s);

// The longest prefix of text of at most maxBytes bytes that ends on a whole
// UTF-8 character.
std::string_view CutAtCharacter(std::string_view text, size_t maxBytes);
// Copies text into a buffer of maxBytes (final 0 included), cut at a whole
// character; kBadParameterErr for a missing or empty buffer.
VLErr CopyText(std::string_view text, char* buffer, int32_t maxBytes);

}  // namespace vlhost
