// The platform library in one include: windows, cursors, timers and the clock,
// device contexts and bitmaps, and the GL binding.
#pragma once
#include "plat_base.h"
#include "plat_cursor.h"
#include "plat_dc.h"
#include "plat_gl.h"
#include "plat_timer.h"
#include "plat_window.h"
