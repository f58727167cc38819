// The fold animation player: the play button's states, window timer 111 that
// steps the animation, and the Animation group's controls of the display
// control palette.
#pragma once
#include <cstdint>

#include "adm_suites.h"
#include "basic_suite.h"
#include "host/platform/plat_base.h"

enum { kAnimationTimerId = 111, kAnimationTimerPeriod = 50 };

// Starts the fold from the beginning of the play direction: rewinds, sets
// the frame slider, switches to the animating mode with the play button in
// its playing state, invalidates the viewer and sets timer 111 on the
// viewer's parent window. The caller has built the model (the Fold button).
VLErr StartFoldAnimation();
// Stops a running animation and kills window timers 111, 112 and 113, so that
// no tick runs after the blocks are freed. Called at shut-down before the
// parameter blocks are freed; harmless when nothing plays.
void StopFoldAnimation();

// The play button in its ready state (play, or play backwards when
// unfolding) and its playing state (pause).
void ResetPlayButton();
void SetPlayButtonPlaying();
// The frame slider's value and maximum; nothing while the palette is absent.
void SetFrameSliderValue(int32_t frame);
void SetFrameSliderMaximum(int32_t frame);

// Timer 111's callback: draws the current frame and moves it on; stops at
// the end of the play direction unless playing both ways.
void AnimationTick(PlatWindow window, uint32_t timerId);

// Creates the Animation group's items in the display control palette and
// registers their notify procedures.
VLErr CreatePlayerItems(ADMDialogRef dialog);
