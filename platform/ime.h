// The IME's controls over SDL's text input, under the names the engine's
// text entry uses. They act on the video thread only (elsewhere they do
// nothing and return FALSE).
//
// Enabling the IME starts SDL's text input and disabling it stops it. SDL
// knows no IME that is enabled but closed, so the IME counts as open while
// text input runs; a change of that state posts WM_IME_NOTIFY with
// IMN_SETOPENSTATUS to the window, as the IME does. SDL reports no candidate
// list and cannot set a composition: the input method shows its own
// candidate window, placed by ImmSetCandidateWindow.
#pragma once

#include "platform/window.h"

constexpr WPARAM IMN_SETOPENSTATUS = 0x0008;
constexpr DWORD NI_COMPOSITIONSTR = 0x0015;
constexpr DWORD CPS_CANCEL = 0x0004;
constexpr DWORD CFS_EXCLUDE = 0x0080;

struct CANDIDATEFORM {
  DWORD dwIndex;
  DWORD dwStyle;      // CFS_EXCLUDE
  POINT ptCurrentPos;
  RECT rcArea;        // client coordinates; the candidate window keeps clear of it
};

// The previous state.
BOOL WINNLSEnableIME(HWND window, BOOL enable);
BOOL ImmGetOpenStatus(HIMC context);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
// NI_COMPOSITIONSTR with CPS_CANCEL drops the composition (the window gets
// WM_IME_ENDCOMPOSITION); other actions are refused.
BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);
// CFS_EXCLUDE: the input method's candidate window goes next to rcArea
// (SDL_SetTextInputRect, in window pixels).
BOOL ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM* form);
BOOL ImmGetCandidateWindow(HIMC context, DWORD index, CANDIDATEFORM* form);
