// Positions as the user sees them in the SVG and in Inkscape: from the page's
// top-left corner, y down, in the document's user units (the viewBox units),
// or with a unit (mm, cm, in, pt, pc, px) as lengths from that corner. The
// command line takes points this way and says where things are this way.
#pragma once
#include <string>
#include <string_view>

#include "document.h"

namespace vlhost {

// A point as given: each coordinate with the points its unit stands for, or
// 0 for the document's user units.
struct UserPoint {
  double x = 0, y = 0;
  double xPointsPerUnit = 0, yPointsPerUnit = 0;
};

// "X,Y", each a number with an optional unit. False with `error` saying
// what is wrong.
bool ReadUserPoint(std::string_view text, UserPoint* point, std::string* error);

// The point in document points (y up).
Point ToDocumentPoint(const UserPoint& point, const Document& doc);

// A document point as "X,Y" in user units, as ReadUserPoint reads it back.
std::string FormatUserPoint(Point point, const Document& doc);

// The unit that the document's user unit is (mm, cm, in, pt, pc or px), or
// "user units" when it is none of them or differs across and down.
std::string UserUnitName(const Document& doc);

}  // namespace vlhost
