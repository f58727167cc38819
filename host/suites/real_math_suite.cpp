// "AI Real Math Suite": 2D affine matrices of floats.
#include <cmath>

#include "host/suites/document_suite_tables.h"
#include "host/suites/suite_handles.h"

namespace vlhost {
namespace {

VLErr Store(HostRealMatrix* m, const Matrix& value) {
  if (!m) return kBadParameterErr;
  *m = ToHostMatrix(value);
  return kNoErr;
}

// m becomes "m, then op".
VLErr ConcatAfter(HostRealMatrix* m, const Matrix& op) {
  if (!m) return kBadParameterErr;
  return Store(m, op * FromHostMatrix(*m));
}

Matrix RotateRadians(float angle) { return Matrix::Rotate(double(angle) * 180.0 / M_PI); }

VLErr SetIdentity(HostRealMatrix* m) { return Store(m, Matrix{}); }
VLErr SetTranslate(HostRealMatrix* m, float tx, float ty) { return Store(m, Matrix::Translate(tx, ty)); }
VLErr SetScale(HostRealMatrix* m, float sx, float sy) { return Store(m, Matrix::Scale(sx, sy)); }
VLErr SetRotate(HostRealMatrix* m, float angle) { return Store(m, RotateRadians(angle)); }

VLErr Concat(const HostRealMatrix* m1, const HostRealMatrix* m2, HostRealMatrix* result) {
  if (!m1 || !m2) return kBadParameterErr;
  return Store(result, FromHostMatrix(*m2) * FromHostMatrix(*m1));
}

VLErr ConcatTranslate(HostRealMatrix* m, float tx, float ty) { return ConcatAfter(m, Matrix::Translate(tx, ty)); }
VLErr ConcatRotate(HostRealMatrix* m, float angle) { return ConcatAfter(m, RotateRadians(angle)); }
VLErr ConcatScale(HostRealMatrix* m, float sx, float sy) { return ConcatAfter(m, Matrix::Scale(sx, sy)); }

VLErr XformPoint(const HostRealMatrix* m, const HostRealPoint* p, HostRealPoint* result) {
  if (!m || !p || !result) return kBadParameterErr;
  Point q = FromHostMatrix(*m).Apply({p->h, p->v});
  *result = {float(q.x), float(q.y)};
  return kNoErr;
}

}  // namespace

const HostRealMathSuite kRealMathSuite = {SetIdentity,     SetTranslate, SetScale,    SetRotate, Concat,
                                          ConcatTranslate, ConcatRotate, ConcatScale, XformPoint};

}  // namespace vlhost
