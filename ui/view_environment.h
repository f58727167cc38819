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
};

// Drawing area of the viewer: its bounds less the palette's frame.
enum { kViewerFrameWidth = 6, kViewerFrameHeight = 19 };

VLErr InitViewEnvironment(ViewEnvironment* env);
// Aspect pair and viewport of a drawing area of width × height pixels.
void SetViewArea(ViewEnvironment* env, int32_t width, int32_t height);
void ResetRotation();
