// Region cameras: the viewer's cameras with their projection cut down to a
// region of the picture. The modelview matrices are the viewer's own.
#include "export/region_camera.h"

#include <GL/gl.h>

#include "render/colour_table.h"
#include "shell/parameter_blocks.h"
#include "ui/view_environment.h"

namespace {

void LoadRegionFrustum(const RegionFrustum& f) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(f.left, f.right, f.bottom, f.top, f.zNear, f.zFar);
  glMatrixMode(GL_MODELVIEW);
}

}  // namespace

RegionFrustum FrustumOfRegion(double width, double height, const PictureRegion* region, float zoom) {
  const ViewEnvironment* env = gViewEnvironment;
  double d = env->modelSize;
  double x = 0.625 * zoom * env->aspectX * d, y = 0.625 * zoom * env->aspectY * d;
  return {-x + 2.0 * x * region->left / width,    -x + 2.0 * x * region->right / width,
          -y + 2.0 * y * region->bottom / height, -y + 2.0 * y * region->top / height,
          1.8 * d,                                8.0 * d};
}

void SetRegionCamera(double width, double height, const PictureRegion* region) {
  SetModelCamera();
  LoadRegionFrustum(FrustumOfRegion(width, height, region, gViewEnvironment->zoom));
}

void SetJitteredRegionCamera(double width, double height, const PictureRegion* region, int32_t pass) {
  SetModelCamera();
  RegionFrustum f = FrustumOfRegion(width, height, region, gViewEnvironment->zoom);
  double jx, jy;
  JitterOffset(gDisplayControls->accumPasses, pass, &jx, &jy);
  glMatrixMode(GL_PROJECTION);
  JitteredFrustum(f.left, f.right, f.bottom, f.top, f.zNear, f.zFar, jx, jy);
  glMatrixMode(GL_MODELVIEW);
}

void SetFlatRegionCamera(double width, double height, const PictureRegion* region) {
  SetFlatCamera();
  LoadRegionFrustum(FrustumOfRegion(width, height, region, gViewEnvironment->flatZoom));
}
