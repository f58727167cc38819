// Class attributes: kept on art as read (groups, paths, compound paths) and
// written back, and a style sheet that meets them again on reopen does not apply
// its opacity or visibility twice.
#include <gtest/gtest.h>

#include "svg_reader.h"
#include "svg_writer.h"
#include "tests/doc/art_lookup.h"

namespace vlhost {
namespace {

std::unique_ptr<Document> Read(const std::string& text) {
  OpenResult r = ReadSvg(text, "class.svg", ".");
  EXPECT_EQ(r.error, "");
  return std::move(r.doc);
}

const char* kClasses = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100pt" height="100pt" viewBox="0 0 100 100">
  <style>.faded { opacity: 0.5 } .gone { display: none } .ghost { visibility: hidden } .thin { fill-opacity: 0.4 }</style>
  <g id="g" class="fold  box">
    <path id="inner" d="M0 0 L10 0" stroke="green"/>
  </g>
  <path id="compound" class="cut" d="M0 0 L10 0 L10 10 Z M2 2 L4 2 L4 4 Z"/>
  <path id="faded" class="faded" d="M0 0 L10 10" fill="red" stroke="black"/>
  <g id="fadedGroup" class="faded"><path id="inFadedGroup" d="M0 0 L10 10" fill="red"/></g>
  <path id="gone" class="gone" d="M0 0 L10 10"/>
  <g id="ghostGroup" class="ghost"><path id="ghost" d="M0 0 L10 10"/></g>
  <path id="overridden" class="thin" style="fill-opacity: 1" d="M0 0 L10 10"/>
  <path id="plain" d="M0 0 L10 10"/>
</svg>)svg";

TEST(SvgClass, KeptOnArtAndWrittenBack) {
  auto d = Read(kClasses);
  ASSERT_TRUE(d);
  EXPECT_EQ(ById(*d, "g")->Class(), "fold  box");
  EXPECT_EQ(ById(*d, "inner")->Class(), "");  // its group's class stays on the group
  EXPECT_EQ(ById(*d, "compound")->Type(), ArtType::CompoundPath);
  EXPECT_EQ(ById(*d, "compound")->Class(), "cut");
  EXPECT_EQ(ById(*d, "plain")->Class(), "");
  auto again = Read(WriteSvg(*d));
  ASSERT_TRUE(again);
  for (const char* id : {"g", "inner", "compound", "faded", "plain"})
    EXPECT_EQ(ById(*again, id)->Class(), ById(*d, id)->Class()) << id;
}

TEST(SvgClass, StyleSheetAppliesOnceAcrossARoundTrip) {
  auto d = Read(kClasses);
  ASSERT_TRUE(d);
  EXPECT_DOUBLE_EQ(d->StyleOf(ById(*d, "faded")).fill.opacity, 0.5);
  EXPECT_DOUBLE_EQ(d->StyleOf(ById(*d, "inFadedGroup")).fill.opacity, 0.5);
  EXPECT_DOUBLE_EQ(d->StyleOf(ById(*d, "overridden")).fill.opacity, 1);
  EXPECT_TRUE(ById(*d, "gone")->UserAttrs() & kArtHidden);
  EXPECT_TRUE(ById(*d, "ghost")->UserAttrs() & kArtHidden);
  // Shown in the host: the classes must not hide them again.
  for (const char* id : {"gone", "ghostGroup", "ghost"}) d->SetUserAttrs(ById(*d, id), kArtHidden, 0);

  auto again = Read(WriteSvg(*d));
  ASSERT_TRUE(again);
  EXPECT_DOUBLE_EQ(again->StyleOf(ById(*again, "faded")).fill.opacity, 0.5);
  EXPECT_DOUBLE_EQ(again->StyleOf(ById(*again, "faded")).stroke.opacity, 0.5);
  EXPECT_DOUBLE_EQ(again->StyleOf(ById(*again, "inFadedGroup")).fill.opacity, 0.5);
  EXPECT_DOUBLE_EQ(again->StyleOf(ById(*again, "overridden")).fill.opacity, 1);
  EXPECT_FALSE(ById(*again, "gone")->UserAttrs() & kArtHidden);
  EXPECT_FALSE(ById(*again, "ghost")->UserAttrs() & kArtHidden);
}

}  // namespace
}  // namespace vlhost
