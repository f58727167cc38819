// Art, art sets, layers, paths and tags through the suites; registration per
// host version; refusal of stale and foreign handles.
#include <cstring>
#include <string>
#include <vector>

#include "host/core/plugin_host.h"
#include "host/suites/document_suites.h"
#include "suite_fixture.h"

namespace vltest {
namespace {

using vlhost::Art;

// The SVG id (or "#type" for art without one) of every art object of a set.
std::vector<std::string> Describe(const HostArtSetSuite* sets, const HostArtSuite* art, HostArtSetRef set) {
  std::vector<std::string> out;
  // Starts at -1 so that a count call that fails without writing leaves the loop with nothing to
  // do.
  int32_t n = -1;
  EXPECT_EQ(sets->CountArtSet(set, &n), kNoErr);
  for (int32_t i = 0; i < n; ++i) {
    HostArtRef a = nullptr;
    int32_t type = -1;
    EXPECT_EQ(sets->IndexArtSet(set, i, &a), kNoErr);
    EXPECT_EQ(art->GetArtType(a, &type), kNoErr);
    // The handle is the address of the Art itself, so casting it back gives access to the id,
    // which is read here from the object directly.
    const std::string& id = reinterpret_cast<Art*>(a)->Id();
    out.push_back(id.empty() ? "#" + std::to_string(type) : id);
  }
  return out;
}

// Runs the same checks on a fresh host for each host version, because the version of a suite that
// is served depends on it.
TEST(DocumentSuiteRegistration, EveryRowServedAtTheVersionOfTheHostVersion) {
  for (int hostVersion : {8, 9, 10}) {
    vlhost::PluginHost host(vlhost::HostOptions{hostVersion});
    // Must come before any Acquire, as it is what puts the document suites on offer.
    vlhost::RegisterDocumentSuites(host);
    const void* suite = nullptr;
    // The Art suite is version 4 on host 8, version 8 on host 9 and version 9 on host 10.
    EXPECT_EQ(host.Suites().Acquire("AI Art Suite", hostVersion == 8 ? 4 : hostVersion == 9 ? 8 : 9, &suite),
              kNoErr);
    EXPECT_NE(suite, nullptr);
    // A known name isn't enough: asking for a version that this host doesn't serve is refused,
    // although the loop below finds the Layer suite served at its own version.
    EXPECT_EQ(host.Suites().Acquire("AI Layer Suite", hostVersion == 8 ? 9 : 6, &suite), kSuiteNotFoundErr)
        << hostVersion;
    for (const char* name : {"AI MdMemory Suite", "AI Real Math Suite", "AI Undo Suite", "AI Path Suite",
                             "AI Path Style Suite", "AI Document Suite", "AI Document View Suite",
                             "AI Matching Art Suite", "AI Art Set Suite", "AI Layer Suite", "AI Raster Suite",
                             "AI Rasterize Suite", "AI Tag Suite", "AI Transform Art Suite",
                             "AI Shape Construction Suite"}) {
      // Stays 0 if no row of the table has this name.
      int32_t version = 0;
// The table expands this once per row, so together the rows form a chain of string comparisons,
// and the row whose name matches sets the version. Note the order of the last three parameters:
// host 9, host 8, host 10.
#define VL_FIND_VERSION(slot, type, n, v9, v8, v10) \
  if (std::strcmp(n, name) == 0) version = VL_SUITE_VERSION_FOR_HOST(hostVersion, v9, v8, v10);
      VL_SUITE_TABLE(VL_FIND_VERSION)
#undef VL_FIND_VERSION
      EXPECT_TRUE(host.Suites().Serves(name, version)) << name << " for host " << hostVersion;
    }
  }
}

TEST_F(SuiteTest, LayerArtSetListsNestedGroupsAndCompoundPathsDepthFirstInPaintOrder) {
  Open("layers.svg");
  HostLayerRef cut = nullptr;
  ASSERT_EQ(layer_->GetLayerByTitle(&cut, Title("Cut").data()), kNoErr);
  HostArtSetRef set = nullptr;
  ASSERT_EQ(artSet_->NewArtSet(&set), kNoErr);
  ASSERT_EQ(artSet_->LayerArtSet(cut, set), kNoErr);
  // A container comes before its members: g1, then g1a, then g2 with its own g2a, and only then
  // g1b. The two "#2" entries after cp are art without an id, shown by their type number.
  EXPECT_EQ(Describe(artSet_, art_, set),
            (std::vector<std::string>{"c1", "g1", "g1a", "g2", "g2a", "g1b", "cp", "#2", "#2", "r1"}));
  int32_t type = 0;
  HostArtRef cp = RefById("cp");
  ASSERT_EQ(art_->GetArtType(cp, &type), kNoErr);
  EXPECT_EQ(type, kHostCompoundPathArt);

  // The tree walks agree with the set: first child is the bottom-most member.
  HostArtRef child = nullptr, sibling = nullptr, parent = nullptr;
  ASSERT_EQ(art_->GetArtFirstChild(RefById("g1"), &child), kNoErr);
  EXPECT_EQ(child, RefById("g1a"));
  ASSERT_EQ(art_->GetArtSibling(child, &sibling), kNoErr);
  EXPECT_EQ(sibling, RefById("g2"));
  ASSERT_EQ(art_->GetArtParent(RefById("g2a"), &parent), kNoErr);
  EXPECT_EQ(parent, RefById("g2"));
  ASSERT_EQ(art_->GetArtSibling(RefById("r1"), &sibling), kNoErr);
  // The variable still held g2 from the call above, so null here shows that the call wrote the
  // answer.
  EXPECT_EQ(sibling, nullptr);

  // A union keeps the first set's order and adds only what is new.
  HostLayerRef crease = nullptr;
  HostArtSetRef other = nullptr, merged = nullptr;
  ASSERT_EQ(layer_->GetLayerByTitle(&crease, Title("Crease").data()), kNoErr);
  ASSERT_EQ(artSet_->NewArtSet(&other), kNoErr);
  ASSERT_EQ(artSet_->NewArtSet(&merged), kNoErr);
  ASSERT_EQ(artSet_->LayerArtSet(crease, other), kNoErr);
  // The result set is also the first input, so the union has to cope with writing to a set it is
  // reading. The second, identical call must add nothing, which is why k1 and k2 are each listed
  // once below.
  ASSERT_EQ(artSet_->UnionArtSet(merged, other, merged), kNoErr);
  ASSERT_EQ(artSet_->UnionArtSet(merged, other, merged), kNoErr);
  EXPECT_EQ(Describe(artSet_, art_, merged), (std::vector<std::string>{"k1", "k2"}));

  // Takes the address of each handle, because disposing also sets the caller's variable to null.
  for (HostArtSetRef* s : {&set, &other, &merged}) {
    EXPECT_EQ(artSet_->DisposeArtSet(s), kNoErr);
    EXPECT_EQ(*s, nullptr);
  }
}

TEST_F(SuiteTest, LayersInHostOrderAndByTitle) {
  vlhost::Document* doc = Open("layers.svg");
  std::vector<std::string> titles;
  HostLayerRef l = nullptr;
  ASSERT_EQ(layer_->GetFirstLayer(&l), kNoErr);
  // The same variable is passed in and written to. The walk ends when the call for the last layer
  // answers with null.
  for (; l; layer_->GetNextLayer(l, &l)) {
    // Titles come as a length byte followed by the text, so 256 bytes hold the longest one, 255
    // bytes of text.
    unsigned char t[256];
    ASSERT_EQ(layer_->GetLayerTitle(l, t), kNoErr);
    titles.emplace_back(reinterpret_cast<char*>(t + 1), t[0]);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Cut", "Crease", "Artwork"}));

  // A title beyond 255 bytes is given cut at a whole character, and the cut
  // form finds the layer again.
  std::string longTitle;
  for (int i = 0; i < 200; ++i) longTitle += "\xC3\xA9";  // é, two bytes
  ASSERT_EQ(doc->SetLayerTitle(doc->LayerAt(2), longTitle), kNoErr);
  unsigned char cut[256];
  ASSERT_EQ(layer_->GetLayerTitle(reinterpret_cast<HostLayerRef>(doc->LayerAt(2)), cut), kNoErr);
  // The title is 400 bytes long. 255 bytes would end in the middle of an é, so 127 whole
  // characters, 254 bytes, are kept.
  EXPECT_EQ(cut[0], 254);
  std::string cutTitle(reinterpret_cast<char*>(cut + 1), cut[0]);

  // Titles must match exactly: case counts, and so does a trailing blank. "Artwork" is no longer
  // found because its layer was renamed above.
  struct Case {
    std::string title;
    VLErr rc;
    int index;  // layer found, −1 for none
  } cases[] = {
      {"Cut", kNoErr, 0},          {"Crease", kNoErr, 1},      {cutTitle, kNoErr, 2},
      {"cut", kNotFoundErr, -1},   {"Cut ", kNotFoundErr, -1}, {"", kNotFoundErr, -1},
      {"Artwork", kNotFoundErr, -1},
  };
  for (const Case& c : cases) {
    // Starts as a made-up address that isn't null, so a failed search passes only if the call
    // itself sets the result to null.
    HostLayerRef found = reinterpret_cast<HostLayerRef>(&found);
    EXPECT_EQ(layer_->GetLayerByTitle(&found, Title(c.title).data()), c.rc) << c.title;
    EXPECT_EQ(found, c.index < 0 ? nullptr : reinterpret_cast<HostLayerRef>(doc->LayerAt(size_t(c.index))))
        << c.title;
  }

  // Two layers of one title: the first in host order.
  ASSERT_EQ(doc->SetLayerTitle(doc->LayerAt(1), "Cut"), kNoErr);
  HostLayerRef first = nullptr;
  ASSERT_EQ(layer_->GetLayerByTitle(&first, Title("Cut").data()), kNoErr);
  EXPECT_EQ(first, reinterpret_cast<HostLayerRef>(doc->LayerAt(0)));
}

// Index 0 is the topmost layer, so the highest index is the bottom one.
TEST_F(SuiteTest, InsertedLayerIsCurrentAndPlacedAsAsked) {
  vlhost::Document* doc = Open("layers.svg");
  HostLayerRef before = nullptr, below = nullptr, above = nullptr, current = nullptr;
  // Remembered so that a layer which outlives the test's own two can be made current again.
  ASSERT_EQ(layer_->GetCurrentLayer(&before), kNoErr);
  // Placing below all needs no reference layer, hence the null.
  ASSERT_EQ(layer_->InsertLayer(nullptr, kHostPlaceBelowAll, &below), kNoErr);
  ASSERT_EQ(layer_->GetCurrentLayer(&current), kNoErr);
  EXPECT_EQ(current, below);
  EXPECT_EQ(reinterpret_cast<HostLayerRef>(doc->LayerAt(doc->LayerCount() - 1)), below);
  ASSERT_EQ(layer_->InsertLayer(below, kHostPlaceAbove, &above), kNoErr);
  // There are now five layers: the first inserted one is still last at index 4, and the new one
  // sits directly above it at index 3.
  EXPECT_EQ(reinterpret_cast<HostLayerRef>(doc->LayerAt(doc->LayerCount() - 2)), above);
  // Done before the two deletions, so the current layer isn't one of those about to go.
  ASSERT_EQ(layer_->SetCurrentLayer(before), kNoErr);
  ASSERT_EQ(layer_->DeleteLayer(below), kNoErr);
  ASSERT_EQ(layer_->DeleteLayer(above), kNoErr);
  EXPECT_EQ(doc->LayerCount(), 3u);
  // Starts at 1 so that the 0 expected below can come only from the call.
  int32_t printed = 1;
  ASSERT_EQ(layer_->SetLayerPrinted(before, 0), kNoErr);
  ASSERT_EQ(layer_->GetLayerPrinted(before, &printed), kNoErr);
  EXPECT_EQ(printed, 0);
}

TEST_F(SuiteTest, TagsRoundTripAndMissingTagsAnswerTagNotFound) {
  Open("layers.svg");
  HostArtRef k1 = RefById("k1");
  char value[32];
  ASSERT_EQ(tag_->GetTag(k1, "VL3D_Order", "string", value, sizeof value), kNoErr);
  EXPECT_STREQ(value, "5");  // read from the file

  ASSERT_EQ(tag_->SetTag(k1, "VL3D_Angle", "string", "135.000000"), kNoErr);
  ASSERT_EQ(tag_->GetTag(k1, "VL3D_Angle", "string", value, sizeof value), kNoErr);
  EXPECT_STREQ(value, "135.000000");
  // Room for three characters and the terminator. The value is cut to fit and the call still
  // answers kNoErr, so a caller can't tell from the result that "135.000000" came back short.
  char small[4];
  ASSERT_EQ(tag_->GetTag(k1, "VL3D_Angle", "string", small, sizeof small), kNoErr);
  EXPECT_STREQ(small, "135");

  EXPECT_EQ(tag_->RemoveTag(k1, "VL3D_Angle"), kNoErr);
  EXPECT_EQ(tag_->GetTag(k1, "VL3D_Angle", "string", value, sizeof value), kTagNotFoundErr);
  // Removing a tag a second time isn't a silent success.
  EXPECT_EQ(tag_->RemoveTag(k1, "VL3D_Angle"), kTagNotFoundErr);
  EXPECT_EQ(tag_->GetTag(RefById("c1"), "VL3D_Dir", "string", value, sizeof value), kTagNotFoundErr);
  EXPECT_EQ(static_cast<uint32_t>(kTagNotFoundErr), 0x54474E46u);

  // Only string tags with XML names exist.
  EXPECT_EQ(tag_->SetTag(k1, "VL3D_Order", "integer", "5"), kBadParameterErr);
  // A blank isn't allowed in an XML name.
  EXPECT_EQ(tag_->SetTag(k1, "not a name", "string", "5"), kBadParameterErr);
}

// The limit is 32000 anchors, so the test uses one path just past it and one exactly at it.
TEST_F(SuiteTest, PathsOfMoreThan32000AnchorsAnswerTooManySegments) {
  vlhost::Document* doc = Open("layers.svg");
  // Builds the path through the document itself, which takes more anchors than the suite does. The
  // suite's own insert call refuses to go past 32000, so it couldn't make the larger path.
  auto makePath = [&](size_t anchors) {
    Art* a = nullptr;
    EXPECT_EQ(doc->NewArt(vlhost::ArtType::Path, vlhost::PaintOrder::AboveAll, nullptr, &a), kNoErr);
    std::vector<vlhost::Segment> segs(anchors);
    // Both handles lie on the anchor, which makes the sides straight. Anchors fill rows of 500, so
    // each has its own position and can be recognised when read back.
    for (size_t i = 0; i < anchors; ++i) segs[i].p = segs[i].in = segs[i].out = {double(i % 500), double(i / 500)};
    EXPECT_EQ(doc->InsertSegments(a, 0, segs), kNoErr);
    return reinterpret_cast<HostArtRef>(a);
  };
  HostArtRef big = makePath(32001), full = makePath(32000);
  HostPathSegment seg{};
  int16_t count = 0;

  // Every call refuses the larger path, even when it asks for only its first segment.
  EXPECT_EQ(path_->GetPathSegmentCount(big, &count), kTooManySegmentsErr);
  EXPECT_EQ(path_->GetPathSegments(big, 0, 1, &seg), kTooManySegmentsErr);
  EXPECT_EQ(path_->SetPathSegments(big, 0, 1, &seg), kTooManySegmentsErr);
  EXPECT_EQ(path_->InsertPathSegments(big, 0, 1, &seg), kTooManySegmentsErr);

  ASSERT_EQ(path_->GetPathSegmentCount(full, &count), kNoErr);
  EXPECT_EQ(count, 32000);
  // One more would make 32001. The size check below shows that neither this nor the next call
  // changed the path before refusing.
  EXPECT_EQ(path_->InsertPathSegments(full, 0, 1, &seg), kTooManySegmentsErr);
  EXPECT_EQ(path_->SetPathSegmentCount(full, 32001), kTooManySegmentsErr);
  EXPECT_EQ(reinterpret_cast<Art*>(full)->Segments().size(), 32000u);  // nothing half done
  ASSERT_EQ(path_->GetPathSegments(full, 31999, 1, &seg), kNoErr);
  // The last anchor, 31999, lies in column 499 of row 63, as 63 times 500 is 31500. The division
  // is done in whole numbers before the conversion to float.
  EXPECT_EQ(seg.p.h, float(31999 % 500));
  EXPECT_EQ(seg.p.v, float(31999 / 500));
  // Only one segment is left from index 31999. Asking for two is a bad range, not a path that is
  // too long, so the error differs.
  EXPECT_EQ(path_->GetPathSegments(full, 31999, 2, &seg), kBadParameterErr);
}

TEST_F(SuiteTest, NewPathWithSegmentsStyleAndAttributes) {
  Open("layers.svg");
  HostLayerRef cut = nullptr;
  HostArtRef group = nullptr, p = nullptr;
  ASSERT_EQ(layer_->GetLayerByTitle(&cut, Title("Cut").data()), kNoErr);
  // The first art of a layer is its top-level group, which new art is placed into.
  ASSERT_EQ(art_->GetFirstArtOfLayer(cut, &group), kNoErr);
  ASSERT_EQ(art_->NewArt(kHostPathArt, kHostPlaceInsideOnBottom, group, &p), kNoErr);
  HostArtRef first = nullptr;
  // The first child is the bottom-most one, so this confirms the placement asked for.
  ASSERT_EQ(art_->GetArtFirstChild(group, &first), kNoErr);
  EXPECT_EQ(first, p);

  // The three points of each segment are the same, so the path is a straight line and its bounds
  // are just those of the two anchors.
  HostPathSegment segs[2] = {{{1, 2}, {1, 2}, {1, 2}, 1}, {{5, 8}, {5, 8}, {5, 8}, 1}};
  ASSERT_EQ(path_->InsertPathSegments(p, 0, 2, segs), kNoErr);
  HostRealRect bounds{};
  ASSERT_EQ(art_->GetArtBounds(p, &bounds), kNoErr);
  EXPECT_EQ(bounds.left, 1);
  EXPECT_EQ(bounds.bottom, 2);
  EXPECT_EQ(bounds.right, 5);
  // Top is larger than bottom: in suite coordinates the vertical axis points up.
  EXPECT_EQ(bounds.top, 8);

  HostPathStyle style{};
  // The style is read first and then altered, so the fields not set below go back with valid
  // values.
  ASSERT_EQ(pathStyle_->GetPathStyle(p, &style), kNoErr);
  style.fillPaint = 0;
  style.strokePaint = 1;
  // Can be held exactly as a float, which is why the check below may compare for equality.
  style.strokeWidth = 0.75f;
  style.dash.count = 2;
  style.dash.array[0] = 3;
  style.dash.array[1] = 1;
  ASSERT_EQ(pathStyle_->SetPathStyle(p, &style), kNoErr);
  HostPathStyle back{};
  ASSERT_EQ(pathStyle_->GetPathStyle(p, &back), kNoErr);
  EXPECT_EQ(back.fillPaint, 0);
  EXPECT_EQ(back.strokeWidth, 0.75f);
  EXPECT_EQ(back.dash.count, 2);
  // The rest of the style was accepted a moment ago, so only the width can be the reason for the
  // refusal.
  style.strokeWidth = -1;
  EXPECT_EQ(pathStyle_->SetPathStyle(p, &style), kBadParameterErr);

  int32_t attr = 0;
  // The first set of flags says which attributes to change, the second what to set them to.
  ASSERT_EQ(art_->SetArtUserAttr(p, kHostArtLocked | kHostArtHidden, kHostArtLocked | kHostArtHidden), kNoErr);
  // Only the hidden flag is asked for, so the locked flag must not show up in the answer although
  // it is set too.
  ASSERT_EQ(art_->GetArtUserAttr(p, kHostArtHidden, &attr), kNoErr);
  EXPECT_EQ(attr, kHostArtHidden);

  // The top-level group of a layer stays.
  EXPECT_EQ(art_->DisposeArt(group), kBadParameterErr);
}

TEST_F(SuiteTest, LockedLayerRefusesArtChanges) {
  vlhost::Document* doc = Open("layers.svg");
  HostLayerRef cut = reinterpret_cast<HostLayerRef>(doc->LayerAt(0));
  ASSERT_EQ(layer_->SetLayerEditable(cut, 0), kNoErr);
  EXPECT_EQ(art_->DisposeArt(RefById("c1")), kLayerLockedErr);
  // The refusal must also leave the art in place, so it is looked up again by its id.
  EXPECT_NE(ArtById("c1"), nullptr);
}

// All handles are collected while they are still valid. Then what they stand for is disposed of,
// deleted or closed, and each suite call given one must answer kBadParameterErr.
TEST_F(SuiteTest, StaleAndForeignHandlesAreRefused) {
  vlhost::Document* doc = Open("layers.svg");
  int notArt = 0;
  HostArtRef disposed = RefById("c1");
  HostArtRef closedArt = RefById("k1");
  // This is the Crease layer, the one that holds k1.
  HostLayerRef deleted = reinterpret_cast<HostLayerRef>(doc->LayerAt(1));
  // Nothing is allocated after the frees below, so no new art takes a freed address.
  vlhost::Document* other = Open("red_square.svg");
  ASSERT_EQ(art_->DisposeArt(disposed), kNoErr);  // freed at once: no entry is open
  ASSERT_EQ(layer_->DeleteLayer(deleted), kNoErr);
  app_.CloseDocument(doc);
  // The other document is now current, so the calls below are refused because of their handles and
  // not for want of a document.
  ASSERT_EQ(app_.CurrentDocument(), other);
  HostArtSetRef goneSet = nullptr, alsoGone = nullptr;
  ASSERT_EQ(artSet_->NewArtSet(&goneSet), kNoErr);
  // A copy is needed because disposing sets the variable it is given to null, and the old handle
  // would be lost.
  alsoGone = goneSet;
  ASSERT_EQ(artSet_->DisposeArtSet(&goneSet), kNoErr);

  // Four ways to be wrong: disposed art, art of a closed document, an address that never was art,
  // and null.
  HostArtRef arts[] = {disposed, closedArt, reinterpret_cast<HostArtRef>(&notArt), nullptr};
  for (HostArtRef a : arts) {
    // The results are left unset on purpose, as each call is refused and nothing reads them.
    int32_t type;
    int16_t count;
    HostRealRect r;
    HostLayerRef l;
    HostArtRef out;
    char text[8];
    HostRasterRecord info;
    // The identity matrix, valid in itself, so only the handle can be at fault.
    HostRealMatrix m{1, 0, 0, 1, 0, 0};
    EXPECT_EQ(art_->GetArtType(a, &type), kBadParameterErr);
    EXPECT_EQ(art_->DisposeArt(a), kBadParameterErr);
    EXPECT_EQ(art_->GetArtBounds(a, &r), kBadParameterErr);
    EXPECT_EQ(art_->GetLayerOfArt(a, &l), kBadParameterErr);
    EXPECT_EQ(art_->GetArtSibling(a, &out), kBadParameterErr);
    // Here the handle is the reference that the new art would be placed against, and it is checked
    // in the same way.
    EXPECT_EQ(art_->NewArt(kHostPathArt, kHostPlaceAbove, a, &out), kBadParameterErr);
    EXPECT_EQ(path_->GetPathSegmentCount(a, &count), kBadParameterErr);
    EXPECT_EQ(tag_->GetTag(a, "VL3D_Order", "string", text, sizeof text), kBadParameterErr);
    EXPECT_EQ(raster_->GetRasterInfo(a, &info), kBadParameterErr);
    EXPECT_EQ(transform_->TransformArt(a, &m, 1, kHostTransformObjects), kBadParameterErr);
  }
  HostLayerRef layers[] = {deleted, reinterpret_cast<HostLayerRef>(&notArt), nullptr};
  for (HostLayerRef l : layers) {
    unsigned char title[256];
    HostArtRef first;
    HostLayerRef next;
    EXPECT_EQ(layer_->GetLayerTitle(l, title), kBadParameterErr);
    EXPECT_EQ(layer_->SetCurrentLayer(l), kBadParameterErr);
    EXPECT_EQ(layer_->GetNextLayer(l, &next), kBadParameterErr);
    EXPECT_EQ(art_->GetFirstArtOfLayer(l, &first), kBadParameterErr);
  }
  int32_t n;
  EXPECT_EQ(artSet_->CountArtSet(alsoGone, &n), kBadParameterErr);
  // Disposing of a set twice is answered with an error.
  EXPECT_EQ(artSet_->DisposeArtSet(&alsoGone), kBadParameterErr);
  EXPECT_EQ(artSet_->CountArtSet(reinterpret_cast<HostArtSetRef>(&notArt), &n), kBadParameterErr);
  // Memory that the suite didn't hand out is refused too.
  EXPECT_EQ(mdMemory_->DisposeArray(&notArt), kBadParameterErr);
  // A view handle is the document's address in another type. The document is closed by now, so the
  // pointer is passed on only as a value and not followed here.
  HostDocumentViewRef closedView = reinterpret_cast<HostDocumentViewRef>(doc);
  float zoom;
  EXPECT_EQ(view_->GetDocumentViewZoom(closedView, &zoom), kBadParameterErr);
}

}  // namespace
}  // namespace vltest
