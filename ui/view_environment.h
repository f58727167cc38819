// ViewEnvironment: how the model is seen — camera, rotation, lights, material,
// background and texture resolution.
#pragma once
#include <cstdint>

#include "basic_suite.h"

struct ViewEnvironment {
  float textureResolution;
  int32_t textureOn;
  float backgroundColour[4];
  float ambientLight[4];
  float lightAmbient[8][4];
  float lightDiffuse[8][4];
  float lightSpecular[8][4];
  float lightPosition[8][4];
  float lightConstantAttenuation[8];
  float lightLinearAttenuation[8];
  float lightQuadraticAttenuation[8];
  float aspectX, aspectY;
  int32_t viewportRect[4];  // left, top, right, bottom
  float modelCentreX, modelCentreY, modelSize;
  float presetAngleX, presetAngleY, presetAngleZ;
  float rotation[16];  // column-major
  float zoom, panX, panY;
  float flatZoom, flatPanX, flatPanY;
  // The folded carton's frame that the model camera looks at: the centre of
  // its box in drawing coordinates and the radius around it (the layout's
  // centre and half extent until a build measures it).
  float foldedCentreX, foldedCentreY, foldedCentreZ, foldedSize;
};

// Drawing area of the viewer: its bounds less the palette's frame.
enum { kViewerFrameWidth = 6, kViewerFrameHeight = 19 };

VLErr InitViewEnvironment(ViewEnvironment* env);
// Aspect pair and viewport of a drawing area of width × height pixels.
void SetViewArea(ViewEnvironment* env, int32_t width, int32_t height);

// The GL state every new context receives: shading, clear values, depth
// test, material, light model and the eight lights (positions given under an
// identity modelview, so they stay fixed to the viewer). Reads the view
// environment, the display controls and the document data.
void InitGLState();
// Front and back ambient-and-diffuse material from the document data's colours.
void ApplyMaterial();

// A perspective frustum: the near plane's edges and the two plane distances.
struct ViewFrustum {
  double left, right, bottom, top, zNear, zFar;
};
// A camera's frustum for a frame of `size` at `zoom`: 0.625 of the size a
// unit of aspect, scaled by the zoom; near and far planes around the eye
// distance of 3.5 sizes. Every part of the export picture cuts from one.
ViewFrustum CameraFrustum(float zoom, double size);
// The model camera's frustum (the folded carton's frame at the model zoom)
// and the flat camera's (the layout's frame at the flat zoom).
ViewFrustum ModelCameraFrustum();
ViewFrustum FlatCameraFrustum();

// The cameras. Each sets the projection and the modelview matrix and leaves
// the modelview matrix selected. The model camera looks at the folded carton
// turned by `rotation` about the centre of its folded frame, so that a carton
// folded around any panel stays in the middle of the picture; the flat camera
// at the flat layout face-on; the jittered camera is the model camera shifted by the
// sub-pixel offset of accumulation pass `pass` of accumPasses.
void SetModelCamera();
void SetFlatCamera();
void SetJitteredCamera(int32_t pass);

// rotation = Rx(angleX) · Ry(angleY) · Rz(angleZ) · rotation: the new turn is
// made about the viewer's axes. Computed without GL, so no context is needed.
void RotateView(float angleX, float angleY, float angleZ);
void ResetRotation();
// The angles of an orientation preset (0..9; any other value gives the
// preset 0 angles (20, 0, 0)).
void OrientationPresetAngles(int32_t preset, float* angleX, float* angleY, float* angleZ);
// Stores the preset's angles and makes the rotation exactly theirs; earlier
// turns are discarded. The caller redraws.
void ApplyOrientationPreset(int32_t preset);

// The viewer's GL primitives that the scene draw uses.
void ClearViewer();  // the colour buffer, then the depth and stencil buffers
void SetClearColour(float red, float green, float blue, float alpha);
void SwapViewerBuffers();  // of the viewer window's device context
void EnableLighting();
void DisableLighting();
