// What the document suites share: turning the plug-in's handles back into host
// objects (checked: a stale or foreign handle is refused, never followed), the
// current document, and conversions between the C records and host/doc types.
#pragma once
#include <string>
#include <string_view>

#include "art_suites.h"
#include "host/doc/document.h"

namespace vlhost {

// The current document of the current application; kNoDocumentErr without one.
VLErr CurrentDocument(Document** doc);

// The open document that holds live art `ref`; kBadParameterErr otherwise.
VLErr ResolveArt(HostArtRef ref, Document** doc, Art** art);
// The same for a live layer.
VLErr ResolveLayer(HostLayerRef ref, Document** doc, Layer** layer);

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
