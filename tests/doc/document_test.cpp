// The document model: layers, art placement and order, art sets, tags,
// raster pixels, and the undo log reverting every kind of change.
#include <gtest/gtest.h>

#include "document.h"

namespace vlhost {
namespace {

Art* NewPath(Document& d, Art* prep, PaintOrder order, std::vector<Point> pts) {
  Art* a = nullptr;
  EXPECT_EQ(d.NewArt(ArtType::Path, order, prep, &a), kNoErr);
  std::vector<Segment> segs;
  for (Point p : pts) segs.push_back({p, p, p, true});
  EXPECT_EQ(d.InsertSegments(a, 0, segs), kNoErr);
  return a;
}

std::vector<std::string> Titles(const Document& d) {
  std::vector<std::string> t;
  for (size_t i = 0; i < d.LayerCount(); ++i) t.push_back(d.LayerAt(i)->Title());
  return t;
}

TEST(Document, LayersInsertAboveBelowAndDelete) {
  Document d;
  Layer* first = d.LayerAt(0);
  Layer *top = nullptr, *bottom = nullptr, *mid = nullptr;
  ASSERT_EQ(d.InsertLayer(nullptr, PaintOrder::AboveAll, &top), kNoErr);
  ASSERT_EQ(d.InsertLayer(nullptr, PaintOrder::BelowAll, &bottom), kNoErr);
  ASSERT_EQ(d.InsertLayer(top, PaintOrder::Below, &mid), kNoErr);
  d.SetLayerTitle(top, "Top");
  d.SetLayerTitle(mid, "Mid");
  d.SetLayerTitle(bottom, "Bottom");
  EXPECT_EQ(Titles(d), (std::vector<std::string>{"Top", "Mid", "Layer 1", "Bottom"}));
  EXPECT_EQ(d.CurrentLayer(), mid);  // a new layer becomes current
  EXPECT_EQ(d.FindLayer("Mid"), mid);
  EXPECT_EQ(d.NextLayer(mid), first);
  EXPECT_EQ(d.DeleteLayer(mid), kNoErr);
  EXPECT_FALSE(d.IsLive(mid));
  EXPECT_EQ(d.CurrentLayer(), first);  // the one below the deleted current layer
  EXPECT_EQ(Titles(d), (std::vector<std::string>{"Top", "Layer 1", "Bottom"}));
  d.DeleteLayer(top);
  d.DeleteLayer(bottom);
  EXPECT_EQ(d.DeleteLayer(first), kBadParameterErr);  // a document keeps one layer
}

TEST(Document, PaintOrdersAndArtSetOrder) {
  Document d;
  Layer* l = d.LayerAt(0);
  Art* a = NewPath(d, l->Group(), PaintOrder::InsideOnTop, {{0, 0}});
  Art* g = nullptr;
  ASSERT_EQ(d.NewArt(ArtType::Group, PaintOrder::Above, a, &g), kNoErr);
  Art* inG = NewPath(d, g, PaintOrder::InsideOnBottom, {{1, 1}});
  Art* inG2 = NewPath(d, inG, PaintOrder::Above, {{2, 2}});
  Art* bottom = NewPath(d, nullptr, PaintOrder::BelowAll, {{3, 3}});
  Art* top = NewPath(d, nullptr, PaintOrder::AboveAll, {{4, 4}});
  Art* belowA = NewPath(d, a, PaintOrder::Below, {{5, 5}});
  std::vector<Art*> expect = {bottom, belowA, a, g, inG, inG2, top};
  EXPECT_EQ(d.LayerArtSet(l), expect);
  EXPECT_EQ(l->Group()->FirstChild(), bottom);
  EXPECT_EQ(l->Group()->LastChild(), top);
  EXPECT_EQ(g->Below(), a);
  EXPECT_EQ(inG->Parent(), g);
  EXPECT_EQ(d.LayerOfArt(inG2), l);
  // Moving art into its own subtree is refused.
  EXPECT_EQ(d.ReorderArt(g, PaintOrder::InsideOnTop, g), kBadParameterErr);
  EXPECT_EQ(d.ReorderArt(top, PaintOrder::InsideOnBottom, g), kNoErr);
  expect = {bottom, belowA, a, g, top, inG, inG2};
  EXPECT_EQ(d.LayerArtSet(l), expect);
  // Disposing a group disposes its members.
  EXPECT_EQ(d.DisposeArt(g), kNoErr);
  EXPECT_FALSE(d.IsLive(inG));
  expect = {bottom, belowA, a};
  EXPECT_EQ(d.LayerArtSet(l), expect);
  EXPECT_EQ(d.DisposeArt(l->Group()), kBadParameterErr);
}

TEST(Document, LockedOrHiddenLayerRefusesChanges) {
  Document d;
  Layer* l = d.LayerAt(0);
  Art* a = NewPath(d, l->Group(), PaintOrder::InsideOnTop, {{0, 0}});
  Art* b = nullptr;
  d.SetLayerEditable(l, false);
  EXPECT_EQ(d.NewArt(ArtType::Path, PaintOrder::InsideOnTop, l->Group(), &b), kLayerLockedErr);
  EXPECT_EQ(d.DisposeArt(a), kLayerLockedErr);
  d.SetLayerEditable(l, true);
  d.SetLayerVisible(l, false);
  EXPECT_EQ(d.SetClosed(a, true), kLayerLockedErr);
  EXPECT_EQ(d.SetTag(a, "VL3D_Dir", "inside"), kNoErr);  // tags are data, not drawing
}

TEST(Document, TagsAndTagNotFound) {
  Document d;
  Art* a = NewPath(d, d.LayerAt(0)->Group(), PaintOrder::InsideOnTop, {{0, 0}});
  std::string v;
  EXPECT_EQ(d.GetTag(a, "VL3D_Dir", &v), kTagNotFoundErr);
  EXPECT_EQ(kTagNotFoundErr, FourCC('T', 'G', 'N', 'F'));
  ASSERT_EQ(d.SetTag(a, "VL3D_Dir", "outside"), kNoErr);
  ASSERT_EQ(d.GetTag(a, "VL3D_Dir", &v), kNoErr);
  EXPECT_EQ(v, "outside");
  EXPECT_EQ(d.SetTag(a, "bad key", "x"), kBadParameterErr);
  EXPECT_EQ(d.RemoveTag(a, "VL3D_Dir"), kNoErr);
  EXPECT_EQ(d.RemoveTag(a, "VL3D_Dir"), kTagNotFoundErr);
}

TEST(Document, SegmentsRejectNonFiniteValues) {
  Document d;
  Art* a = NewPath(d, d.LayerAt(0)->Group(), PaintOrder::InsideOnTop, {{0, 0}, {1, 0}});
  Segment bad{{NAN, 0}, {0, 0}, {0, 0}, true};
  EXPECT_EQ(d.SetSegments(a, 1, std::span(&bad, 1)), kBadParameterErr);
  EXPECT_EQ(d.SetSegments(a, 2, std::span(&bad, 0)), kNoErr);
  Segment ok{{5, 5}, {5, 5}, {5, 5}, true};
  EXPECT_EQ(d.SetSegments(a, 2, std::span(&ok, 1)), kBadParameterErr);  // past the end
  EXPECT_EQ(a->Segments()[1].p, (Point{1, 0}));
}

TEST(Document, RasterPixelsThroughTiles) {
  Document d;
  Art* r = nullptr;
  ASSERT_EQ(d.NewArt(ArtType::Raster, PaintOrder::AboveAll, nullptr, &r), kNoErr);
  ASSERT_EQ(d.SetRasterRecord(r, {0, 0, 4, 3, 3}), kNoErr);
  EXPECT_EQ(r->Pixels(), std::vector<uint8_t>(36, 255));
  // Write red into the 2×2 slice at (1,1) from a 4-byte-per-pixel buffer.
  uint8_t in[2 * 2 * 4] = {};
  for (int i = 0; i < 4; ++i) in[i * 4] = 200, in[i * 4 + 3] = 77;
  PixelSlice s{1, 1, 3, 3};
  ASSERT_EQ(d.WriteRasterPixels(r, s, {in, 4, 8, 0, 3}), kNoErr);
  uint8_t out[4 * 3 * 4];
  ASSERT_EQ(d.ReadRasterPixels(r, {0, 0, 4, 3}, {out, 4, 16, 0, 3}), kNoErr);
  auto px = [&](int col, int row) { return out + row * 16 + col * 4; };
  EXPECT_EQ(px(1, 1)[0], 200);
  EXPECT_EQ(px(1, 1)[1], 0);
  EXPECT_EQ(px(2, 2)[0], 200);
  EXPECT_EQ(px(0, 0)[0], 255);
  EXPECT_EQ(px(3, 1)[1], 255);
  // Slices outside the bounds and channels beyond the raster's are refused.
  EXPECT_EQ(d.ReadRasterPixels(r, {0, 0, 5, 3}, {out, 4, 20, 0, 3}), kBadParameterErr);
  EXPECT_EQ(d.ReadRasterPixels(r, {0, 0, 4, 3}, {out, 4, 16, 0, 4}), kBadParameterErr);
}

TEST(Document, BoundsOfCurvesStrokesAndRasters) {
  Document d;
  Art* a = nullptr;
  d.NewArt(ArtType::Path, PaintOrder::AboveAll, nullptr, &a);
  // A cubic bulging up to y = 75 between anchors at y = 0.
  std::vector<Segment> s = {{{0, 0}, {0, 0}, {0, 100}}, {{100, 0}, {100, 100}, {100, 0}}};
  d.InsertSegments(a, 0, s);
  PathStyle st;
  st.stroke.on = true;
  st.strokeWidth = 4;
  d.SetStyle(a, st);
  Rect g = d.Bounds(a, false);
  EXPECT_NEAR(g.top, 75, 1e-9);
  EXPECT_NEAR(g.bottom, 0, 1e-9);
  EXPECT_NEAR(d.Bounds(a, true).top, 77, 1e-9);
  Art* r = nullptr;
  d.NewArt(ArtType::Raster, PaintOrder::AboveAll, nullptr, &r);
  d.SetRasterRecord(r, {0, 0, 10, 20, 3});
  d.SetRasterMatrix(r, {0.5, 0, 0, 0.5, 100, 300});
  Rect rb = d.Bounds(r, false);
  EXPECT_DOUBLE_EQ(rb.left, 100);
  EXPECT_DOUBLE_EQ(rb.right, 105);
  EXPECT_DOUBLE_EQ(rb.top, 300);
  EXPECT_DOUBLE_EQ(rb.bottom, 290);
}

TEST(Document, ChangeFlags) {
  Document d;
  d.TakeChanges();
  Art* a = NewPath(d, d.LayerAt(0)->Group(), PaintOrder::InsideOnTop, {{0, 0}});
  EXPECT_EQ(d.TakeChanges(), kChangedDocument);
  d.SetUserAttrs(a, kArtSelected, kArtSelected);
  EXPECT_EQ(d.TakeChanges(), kChangedSelection);
  d.SetLayerVisible(d.LayerAt(0), false);
  EXPECT_EQ(d.TakeChanges(), kChangedLayerOptions);
  Layer* l = nullptr;
  d.InsertLayer(nullptr, PaintOrder::AboveAll, &l);
  EXPECT_EQ(d.TakeChanges(), kChangedLayerSet);
  EXPECT_EQ(d.TakeChanges(), 0u);
}

// A document's observable state, to compare before a mark and after reverting.
std::string Dump(const Document& d) {
  std::string s;
  s += "current=" + (d.CurrentLayer() ? d.CurrentLayer()->Title() : "") + "\n";
  for (size_t i = 0; i < d.LayerCount(); ++i) {
    const Layer* l = d.LayerAt(i);
    s += "layer " + l->Title() + " v" + std::to_string(l->Visible()) + " e" + std::to_string(l->Editable()) +
         " p" + std::to_string(l->Printing()) + "\n";
    for (Art* a : d.LayerArtSet(l)) {
      s += " art" + std::to_string(int(a->Type())) + " attrs" + std::to_string(a->UserAttrs()) + " closed" +
           std::to_string(a->Closed()) + " w" + std::to_string(a->Style().strokeWidth);
      for (auto& seg : a->Segments()) s += " " + std::to_string(seg.p.x) + "," + std::to_string(seg.p.y);
      for (auto& [k, v] : a->Tags()) s += " " + k + "=" + v;
      s += " px" + std::to_string(a->Pixels().size());
      for (uint8_t p : a->Pixels()) s += std::to_string(p) + ".";
      s += " m" + std::to_string(a->RasterMatrix().tx);
      s += "\n";
    }
  }
  return s;
}

TEST(Undo, RevertsEveryKindOfChange) {
  Document d;
  Layer* base = d.LayerAt(0);
  d.SetLayerTitle(base, "Cut");
  Art* keep = NewPath(d, base->Group(), PaintOrder::InsideOnTop, {{0, 0}, {10, 0}});
  Art* gone = NewPath(d, base->Group(), PaintOrder::InsideOnTop, {{5, 5}});
  Art* grp = nullptr;
  d.NewArt(ArtType::Group, PaintOrder::AboveAll, nullptr, &grp);
  Art* member = NewPath(d, grp, PaintOrder::InsideOnTop, {{7, 7}});
  Art* ras = nullptr;
  d.NewArt(ArtType::Raster, PaintOrder::AboveAll, nullptr, &ras);
  d.SetRasterRecord(ras, {0, 0, 2, 2, 3});
  d.SetTag(keep, "VL3D_Order", "1");
  Layer* other = nullptr;
  d.InsertLayer(nullptr, PaintOrder::BelowAll, &other);
  d.SetLayerTitle(other, "Crease");
  d.SetCurrentLayer(base);
  const std::string before = Dump(d);

  d.BeginUndoMark();
  // Art: create, dispose, move, segments, closed, style, tags, attributes.
  Art* made = NewPath(d, keep, PaintOrder::Above, {{1, 2}});
  d.DisposeArt(gone);
  d.DisposeArt(grp);
  d.ReorderArt(keep, PaintOrder::InsideOnTop, other->Group());
  Segment s{{3, 3}, {3, 3}, {3, 3}, true};
  d.SetSegments(keep, 1, std::span(&s, 1));
  d.InsertSegments(keep, 0, std::span(&s, 1));
  d.DeleteSegments(keep, 2, 1);
  d.SetClosed(keep, true);
  PathStyle st;
  st.strokeWidth = 9;
  d.SetStyle(keep, st);
  d.SetTag(keep, "VL3D_Order", "2");
  d.SetTag(keep, "VL3D_Dir", "inside");
  d.SetUserAttrs(keep, kArtSelected | kArtLocked, kArtSelected | kArtLocked);
  // Raster pixels and matrix.
  uint8_t red[3] = {255, 0, 0};
  d.WriteRasterPixels(ras, {1, 1, 2, 2}, {red, 3, 3, 0, 3});
  d.SetRasterMatrix(ras, {1, 0, 0, 1, 50, 50});
  // Layers: insert, delete, title, states, current.
  Layer* temp = nullptr;
  d.InsertLayer(nullptr, PaintOrder::BelowAll, &temp);
  NewPath(d, temp->Group(), PaintOrder::InsideOnTop, {{9, 9}});
  d.SetLayerTitle(base, "Renamed");
  d.SetLayerVisible(base, false);
  d.SetLayerEditable(other, false);
  d.SetLayerPrinting(other, false);
  d.SetCurrentLayer(temp);
  d.SetLayerEditable(other, true);
  d.DeleteLayer(other);
  ASSERT_NE(Dump(d), before);

  d.RevertToMark();
  EXPECT_EQ(Dump(d), before);
  // Handles kept by a caller still name the same objects.
  EXPECT_TRUE(d.IsLive(gone));
  EXPECT_TRUE(d.IsLive(member));
  EXPECT_EQ(member->Parent(), grp);
  EXPECT_FALSE(d.IsLive(made));
  EXPECT_FALSE(d.IsLive(temp));
  EXPECT_TRUE(d.IsLive(other));
  EXPECT_EQ(d.UndoEntryCount(), 0u);
  d.CommitMark();
  EXPECT_EQ(Dump(d), before);
}

TEST(Undo, CommitKeepsChangesAndFreesDisposedArt) {
  Document d;
  Art* a = NewPath(d, d.LayerAt(0)->Group(), PaintOrder::InsideOnTop, {{0, 0}});
  d.BeginUndoMark();
  d.DisposeArt(a);
  EXPECT_FALSE(d.IsLive(a));
  d.CommitMark();
  d.RevertToMark();  // nothing recorded any more
  EXPECT_TRUE(d.LayerArtSet(d.LayerAt(0)).empty());
}

TEST(Undo, CostFollowsTheChangeNotTheDocument) {
  Document d;
  Art* big = NewPath(d, d.LayerAt(0)->Group(), PaintOrder::InsideOnTop, {});
  std::vector<Segment> many(50000, Segment{{1, 1}, {1, 1}, {1, 1}, true});
  d.InsertSegments(big, 0, many);
  d.BeginUndoMark();
  Segment s{{2, 2}, {2, 2}, {2, 2}, true};
  for (int i = 0; i < 100; ++i) d.SetSegments(big, size_t(i) * 10, std::span(&s, 1));
  EXPECT_EQ(d.UndoEntryCount(), 100u);
  d.RevertToMark();
  EXPECT_EQ(big->Segments()[0].p, (Point{1, 1}));
  EXPECT_EQ(big->Segments().size(), 50000u);
}

TEST(Undo, ChangesAreNotRecordedWithoutAMark) {
  Document d;
  NewPath(d, d.LayerAt(0)->Group(), PaintOrder::InsideOnTop, {{0, 0}});
  EXPECT_EQ(d.UndoEntryCount(), 0u);
  d.RevertToMark();
  EXPECT_EQ(d.LayerArtSet(d.LayerAt(0)).size(), 1u);
}

}  // namespace
}  // namespace vlhost
