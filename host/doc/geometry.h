// Plane geometry of host documents: points, rectangles and affine matrices, in
// document points (1/72 inch) with y up unless a function says otherwise.
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

namespace vlhost {

struct Point {
  double x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Left/right/bottom/top in y-up coordinates; an empty rectangle has left > right.
struct Rect {
  double left = std::numeric_limits<double>::infinity();
  double bottom = std::numeric_limits<double>::infinity();
  double right = -std::numeric_limits<double>::infinity();
  double top = -std::numeric_limits<double>::infinity();

  static Rect FromEdges(double l, double b, double r, double t) { return Rect{l, b, r, t}; }
  bool Empty() const { return left > right || bottom > top; }
  double Width() const { return Empty() ? 0 : right - left; }
  double Height() const { return Empty() ? 0 : top - bottom; }
  void Add(Point p) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
  }
  void Add(const Rect& r) {
    if (r.Empty()) return;
    Add(Point{r.left, r.bottom});
    Add(Point{r.right, r.top});
  }
  Rect Inflated(double d) const {
    return Empty() ? *this : Rect{left - d, bottom - d, right + d, top + d};
  }
};

// x' = a·x + c·y + tx, y' = b·x + d·y + ty (the SVG matrix(a b c d e f) order).
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Matrix Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Matrix Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Matrix Rotate(double degrees) {
    double r = degrees * M_PI / 180.0, cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  Point Apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this ∘ m: apply m first, then this.
  Matrix operator*(const Matrix& m) const {
    return {a * m.a + c * m.b,           b * m.a + d * m.b,           a * m.c + c * m.d,
            b * m.c + d * m.d,           a * m.tx + c * m.ty + tx,    b * m.tx + d * m.ty + ty};
  }
  double Determinant() const { return a * d - b * c; }
  bool Invertible() const { return std::fabs(Determinant()) > 1e-300; }
  Matrix Inverse() const {
    double det = Determinant();
    Matrix m{d / det, -b / det, -c / det, a / det, 0, 0};
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    return m;
  }
  bool IsIdentity(double eps = 1e-12) const {
    return std::fabs(a - 1) <= eps && std::fabs(b) <= eps && std::fabs(c) <= eps &&
           std::fabs(d - 1) <= eps && std::fabs(tx) <= eps && std::fabs(ty) <= eps;
  }
  // Mean scale factor, for stroke widths under a transform.
  double MeanScale() const { return std::sqrt(std::fabs(Determinant())); }
  friend bool operator==(const Matrix&, const Matrix&) = default;
};

}  // namespace vlhost
