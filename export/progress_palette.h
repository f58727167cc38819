// The progress palette of the export picture: a line of text and a bar. The
// export runs inside one host message, so the palette is repainted at once
// after every change instead of waiting for the window system.
#pragma once
#include <cstdint>

enum { kProgressTextMax = 103 };

// Replaces an open palette by a new one showing text (cut to
// kProgressTextMax characters) and an empty bar of 0 out of 100.
void ShowProgressPalette(const char* text);
// Stores the bar's value and maximum and repaints; nothing without a palette.
void SetProgressPalette(int32_t current, int32_t maximum);
// Destroys the palette if it is open.
void CloseProgressPalette();
