// The virtual display: a 60 Hz screen whose scan line and vertical blank run
// on the replaceable clock, and the list of display modes it accepts. Mode
// changes are recorded here and never reach the real screen.
//
// Timing: blank k starts at anchor + k / 60 s and lasts 45 of the frame's
// 525 lines (scan lines 480-524); lines 0-479 follow. A wait for a blank
// start sleeps on the clock until the next one. When the caller comes back
// after the blank that follows its previous wait has already started (the
// game's own frame timer spent the frame), the display counts a blank as
// starting now and returns at once, so a wait never adds a second frame on
// top of the game's timer. Nothing here spins: every wait is one sleep.
#pragma once

#include <cstdint>
#include <vector>

struct VirtualDisplayMode {
  int width, height, bits, refreshRate;
};

constexpr int kVirtualRefreshRate = 60;
constexpr int kVirtualTotalLines = 525;
constexpr int kVirtualVisibleLines = 480;

// True while a vertical blank is in progress.
bool VirtualDisplayInBlank();
// The scan line (0-524; 480 and up while in the blank).
int VirtualDisplayScanLine();
// Sleeps until the next blank starts (see above).
void VirtualDisplayWaitBlankBegin();
// Sleeps until the blank in progress ends; nothing outside a blank.
void VirtualDisplayWaitBlankEnd();

// The desktop's mode (32 bits, 60 Hz) and the mode in force now.
VirtualDisplayMode VirtualDesktopMode();
VirtualDisplayMode CurrentVirtualMode();
// The accepted modes: 640 x 480, 800 x 600, 1024 x 768, 1280 x 720,
// 1280 x 960 and 1920 x 1080 at 8, 16 and 32 bits and 60 Hz.
std::vector<VirtualDisplayMode> VirtualDisplayModes();
// True (and recorded) when the mode is accepted; a rate of 0 takes 60.
bool SetVirtualMode(int width, int height, int bits, int refreshRate);
void RestoreVirtualDesktopMode();
// Times the display mode was set or restored since the last reset.
int VirtualModeChangeCount();

// --- Test hooks.
// Replaces the accepted modes (an empty list refuses every mode).
void SetVirtualDisplayModes(const std::vector<VirtualDisplayMode>& modes);
// The desktop's colour bits (a 24-bit desktop, say); the mode in force
// follows while it is the desktop's.
void SetVirtualDesktopBits(int bits);
// Default modes and desktop, desktop mode in force, timing anchored at 0.
void ResetVirtualDisplay();
