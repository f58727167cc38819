// The 3D proof page: one HTML file that shows a binary glTF model of the
// folded carton in a browser, opened from disk with no network: the model and
// the three.js viewer inside it, orbit, zoom and pan, the fold animation with
// play, pause and a time slider, and the display palette's viewpoints.
#pragma once
#include <cstdint>
#include <string>

#include "basic_suite.h"

struct ProofPage {
  const char* title;          // the document's name
  float background[4];        // RGBA, the viewer's background colour
  int32_t orientationPreset;  // the viewpoint shown first (a preset value)
  double startTime;           // seconds into the fold animation shown first
  double up;                  // the model frame's: -1 when the carton rises on the base's back
};

// The page's text around `glb`.
std::string ProofPageHtml(const std::string& glb, const ProofPage& page);

// Writes the page to `path`, whole or not at all: "fe01" without a path or a
// model, "fe03" when the file cannot be made or written.
VLErr WriteProofPage(const char* path, const std::string& glb, const ProofPage& page);
