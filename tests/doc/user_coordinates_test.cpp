// Positions in the user's coordinates: from the page's top-left corner, y
// down, in the viewBox's units or with a unit, to document points and back.
#include <gtest/gtest.h>

#include "host/doc/svg_reader.h"
#include "host/doc/user_coordinates.h"

namespace {

// A page 210 mm high whose viewBox counts in mm from (10, 20): user point
// (x, y) lies (x - 10) mm from the left edge and (y - 20) mm below the top.
const char* kShiftedMillimetres =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"297mm\" height=\"210mm\" viewBox=\"10 20 297 210\"/>";
constexpr double kMm = 72 / 25.4;

struct PointCase {
  const char* text;
  double x, y;  // document points, y up
};

TEST(UserCoordinates, PointsReadAsInkscapeShowsThem) {
  vlhost::OpenResult opened = vlhost::ReadSvg(kShiftedMillimetres, "page.svg", ".");
  ASSERT_TRUE(opened.doc) << opened.error;
  const vlhost::Document& doc = *opened.doc;
  const PointCase cases[] = {
      {"10,20", 0, 210 * kMm},                      // the page's top-left corner
      {"60.5, 120", 50.5 * kMm, 110 * kMm},         // user units
      {"50mm,100mm", 50 * kMm, 110 * kMm},          // lengths from the corner
      {"72pt,1in", 72, 210 * kMm - 72},
      {"96px,20", 72, 210 * kMm},                   // mixed: px are 1/96 inch
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.text);
    vlhost::UserPoint p;
    std::string error;
    ASSERT_TRUE(vlhost::ReadUserPoint(c.text, &p, &error)) << error;
    vlhost::Point d = vlhost::ToDocumentPoint(p, doc);
    EXPECT_NEAR(d.x, c.x, 1e-9);
    EXPECT_NEAR(d.y, c.y, 1e-9);
  }
  // Written back in user units, it reads as the same point.
  vlhost::Point d = vlhost::ToDocumentPoint({60.5, 120}, doc);
  EXPECT_EQ(vlhost::FormatUserPoint(d, doc), "60.5,120");
}

TEST(UserCoordinates, TheUserUnitIsNamedWhenItIsAUnit) {
  const struct {
    const char* size;  // the root's width, height and viewBox
    const char* unit;
  } cases[] = {
      {"width='297mm' height='210mm' viewBox='10 20 297 210'", "mm"},
      {"width='29.7cm' height='21cm' viewBox='0 0 29.7 21'", "cm"},
      {"width='210mm' height='297mm' viewBox='0 0 793.7007874 1122.519685'", "px"},  // Inkscape's px document
      {"width='200pt' height='100pt' viewBox='0 0 200 100'", "pt"},
      {"width='8in' height='4in' viewBox='0 0 8 4'", "in"},
      {"width='200pt' height='100pt' viewBox='0 0 400 200'", "user units"},  // half a point
      {"width='200mm' height='100mm' viewBox='0 0 200 50' preserveAspectRatio='none'", "user units"},
  };
  for (const auto& c : cases) {
    vlhost::OpenResult opened = vlhost::ReadSvg(
        std::string("<svg xmlns='http://www.w3.org/2000/svg' ") + c.size + "/>", "page.svg", ".");
    ASSERT_TRUE(opened.doc) << opened.error;
    EXPECT_EQ(vlhost::UserUnitName(*opened.doc), c.unit) << c.size;
  }
}

TEST(UserCoordinates, WhatIsNoPointSaysWhy) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"12", "a point is X,Y, not \"12\""},
      {"1,2,3", "a point is X,Y, not \"1,2,3\""},
      {"1,y", "\"y\" is not a number"},
      {"5furlong,3", "unknown unit \"furlong\" (mm, cm, in, pt, pc or px, or none for user units)"},
      {"inf,0", "\"inf\" is not a number"},
  };
  for (const auto& c : cases) {
    vlhost::UserPoint p;
    std::string error;
    EXPECT_FALSE(vlhost::ReadUserPoint(c.text, &p, &error)) << c.text;
    EXPECT_EQ(error, c.reason);
  }
}

}  // namespace
