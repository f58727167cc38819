// Positions in the user's coordinates; see user_coordinates.h.
#include "user_coordinates.h"

#include <cmath>
#include <cstdio>

#include "svg_style.h"
#include "text_util.h"

namespace vlhost {
namespace {

bool ReadCoordinate(std::string_view text, double* value, double* pointsPerUnit, std::string* error) {
  std::string_view unit;
  if (!LeadingNumber(text, value, &unit)) {
    *error = "\"" + std::string(Trim(text)) + "\" is not a number";
    return false;
  }
  *pointsPerUnit = unit.empty() ? 0 : PointsPerUnit(unit);
  if (!unit.empty() && *pointsPerUnit == 0) {
    *error = "unknown unit \"" + std::string(unit) + "\" (mm, cm, in, pt, pc or px, or none for user units)";
    return false;
  }
  return true;
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

}  // namespace

bool ReadUserPoint(std::string_view text, UserPoint* point, std::string* error) {
  size_t comma = text.find(',');
  if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) {
    *error = "a point is X,Y, not \"" + std::string(text) + "\"";
    return false;
  }
  return ReadCoordinate(text.substr(0, comma), &point->x, &point->xPointsPerUnit, error) &&
         ReadCoordinate(text.substr(comma + 1), &point->y, &point->yPointsPerUnit, error);
}

Point ToDocumentPoint(const UserPoint& p, const Document& doc) {
  const Matrix& m = doc.UserToPage();
  double x = p.xPointsPerUnit ? p.x * p.xPointsPerUnit : p.x * m.a + m.tx;
  double y = p.yPointsPerUnit ? p.y * p.yPointsPerUnit : p.y * m.d + m.ty;
  return {x, doc.PageHeight() - y};
}

std::string FormatUserPoint(Point point, const Document& doc) {
  const Matrix& m = doc.UserToPage();
  double x = (point.x - m.tx) / m.a, y = (doc.PageHeight() - point.y - m.ty) / m.d;
  return Number(x) + "," + Number(y);
}

std::string UserUnitName(const Document& doc) {
  const Matrix& m = doc.UserToPage();
  auto is = [](double scale, double points) { return std::fabs(scale - points) <= 1e-6 * points; };
  for (const char* unit : {"mm", "cm", "in", "pt", "pc", "px"}) {
    double points = PointsPerUnit(unit);
    if (is(m.a, points) && is(m.d, points)) return unit;
  }
  return "user units";
}

}  // namespace vlhost
