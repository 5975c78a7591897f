// The IME's controls, under the names the engine's text entry uses. They
// act on the video thread only (elsewhere they do nothing and return FALSE).
//
// Enabling the IME gives the window's keys to the IBus adapter's input
// context where it has one (ime_bus.h), else starts SDL's text input;
// disabling it stops either. Neither knows an IME that is enabled but
// closed, so the IME counts as open while it is enabled; a change of that
// state posts WM_IME_NOTIFY with IMN_SETOPENSTATUS to the window, as the IME
// does. Over the bus the input method's candidate list comes as
// IMN_OPENCANDIDATE, IMN_CHANGECANDIDATE and IMN_CLOSECANDIDATE and the
// result as GCS_RESULTSTR. SDL reports no candidate list (the input method
// shows its own candidate window, placed by ImmSetCandidateWindow), and a
// composition can be set through neither.
#pragma once

#include "platform/window/window.h"

constexpr WPARAM IMN_CHANGECANDIDATE = 0x0003;
constexpr WPARAM IMN_CLOSECANDIDATE = 0x0004;
constexpr WPARAM IMN_OPENCANDIDATE = 0x0005;
constexpr WPARAM IMN_SETOPENSTATUS = 0x0008;
constexpr WPARAM IMN_SETCANDIDATEPOS = 0x0009;
constexpr DWORD NI_COMPOSITIONSTR = 0x0015;
constexpr DWORD NI_SETCANDIDATE_PAGESTART = 0x0016;
constexpr DWORD NI_SETCANDIDATE_PAGESIZE = 0x0017;
constexpr DWORD IME_CAND_READ = 0x0001;
constexpr DWORD CPS_CANCEL = 0x0004;
constexpr DWORD CFS_EXCLUDE = 0x0080;

struct CANDIDATEFORM {
  DWORD dwIndex;
  DWORD dwStyle;  // CFS_EXCLUDE
  POINT ptCurrentPos;
  RECT rcArea;  // client coordinates; the candidate window keeps clear of it
};

// A candidate list block: this header, dwCount offsets from the block's
// start, then the candidates (Shift-JIS, NUL-terminated).
struct CANDIDATELIST {
  DWORD dwSize;   // the whole block, in bytes
  DWORD dwStyle;  // IME_CAND_READ
  DWORD dwCount;
  DWORD dwSelection;
  DWORD dwPageStart;
  DWORD dwPageSize;
  DWORD dwOffset[1];
};

// The previous state.
BOOL WINNLSEnableIME(HWND window, BOOL enable);
BOOL ImmGetOpenStatus(HIMC context);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
// NI_COMPOSITIONSTR with CPS_CANCEL drops the composition (the window gets
// WM_IME_ENDCOMPOSITION); NI_SETCANDIDATE_PAGESTART and _PAGESIZE note the
// page the window shows in the candidate list; other actions are refused.
BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);
// Index 0 only. With size 0 the size the block needs; else the bytes copied,
// 0 when there is no list or the buffer is too small.
DWORD ImmGetCandidateListA(HIMC context, DWORD index, CANDIDATELIST* list, DWORD size);
// CFS_EXCLUDE: the input method's candidate window goes next to rcArea
// (SDL_SetTextInputRect, in window pixels).
BOOL ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM* form);
BOOL ImmGetCandidateWindow(HIMC context, DWORD index, CANDIDATEFORM* form);
