/*
 * Pumps the window's messages and steps the library's periodic work. ProcessMessage carries out a
 * waiting mode switch, dispatches messages in short passes, then steps sound, joypads, network and
 * text entry. Callers may run it directly, while the optional pump thread repeats it under the API
 * lock. An end request makes it return -1, which ends the waiting loops built on it.
 */
#include "engine/core/window/message_pump.h"

#include "engine/core/api.h"
#include "engine/core/api/api_lock.h"
#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/network/network_layer.h"
#include "engine/core/window/main_window.h"
#include "engine/core/window/window_links.h"
#include "engine/core/window/window_texts.h"
#include "platform/kernel/kernel.h"
#include "platform/window/window.h"

#include <atomic>

namespace {

WindowSettings& Settings() { return GetSystemRecord().windowSettings; }
WindowState& State() { return GetSystemRecord().window; }

// The acquire load pairs with the release store in RequestLibraryEnd.
bool EndRequested() { return std::atomic_ref<int>(State().endRequest).load(std::memory_order_acquire) == 1; }
bool OnMainThread() { return GetCurrentThreadId() == State().mainThreadId; }
bool WaitsWhileInactive() { return !State().active && !Settings().runWhileInactive; }

void Run(void (*step)()) {
  if (step) step();
}

// The network layer's round: its window's messages, then its transfers.
void StepNetwork() {
  PumpNetworkWindow(0);
  StepHttpTransfers();
}

void NoteInactiveSince() {
  State().inactiveSince = timeGetTime();
  State().inactiveNoted = 1;
}

// FullPass means the message limit was reached, so the queue may hold more.
enum class PassEnd { QueueEmpty, FullPass, EndRequested };

// One pass: up to five messages of this thread's queue.
PassEnd RunPass(bool& notedThisCall) {
  if (WaitsWhileInactive()) {
    if (!notedThisCall) NoteInactiveSince();
    notedThisCall = true;
    Sleep(1);
  }
  int dispatched = 0;
  MSG message;
  for (;;) {
    if (EndRequested()) return PassEnd::EndRequested;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return PassEnd::QueueEmpty;
    if (message.message == WM_ACTIVATEAPP && Settings().windowMode) State().active = LOWORD(message.wParam) != 0;
    // PeekMessageA does not stop at WM_QUIT as GetMessage does; the request makes the next turn of
    // this loop leave.
    if (message.message == WM_QUIT) RequestLibraryEnd();
    TranslateMessage(&message);
    DispatchMessageA(&message);
    if (++dispatched == kMessagesPerPass) return PassEnd::FullPass;
  }
}

void RunMessagePasses() {
  const WindowPumpParts& links = WindowPumpLinks.Get();
  bool notedThisCall = false;
  for (;;) {
    const PassEnd end = RunPass(notedThisCall);
    // An inactive window can keep this loop going for long without reaching RunBackgroundWork, so
    // transfers and streamed sound are stepped here.
    if (!State().active) {
      StepNetwork();
      Run(links.stepStreamSounds);
      Sleep(1);
    }
    // Another thread's queue does not hold the window's messages, so only the main thread may stay
    // and wait for activation.
    if (end == PassEnd::EndRequested || EndRequested() || !OnMainThread()) return;
    const bool closing = GetSystemRecord().run.ending != 0;
    if (WaitsWhileInactive() && !closing) continue;
    if (end == PassEnd::FullPass) continue;
    return;
  }
}

void RunBackgroundWork() {
  const WindowPumpParts& links = WindowPumpLinks.Get();
  Run(links.stepStreamSounds);
  Run(links.stepMusicHandles);
  Run(links.stepJoypads);
  StepNetwork();
  Run(links.stepFrontScreenTimer);
  // A text entry step that calls ProcessMessage gets 0 back at once instead of starting a nested
  // round.
  State().pumpGuard = 1;
  Run(links.stepTextEntry);
  State().pumpGuard = 0;
}

}  // namespace

void RequestLibraryEnd() {
  std::atomic_ref<int>(State().endRequest).store(1, std::memory_order_release);
  // A pump thread waiting for the lock sees the request now, not after its
  // next one-second poll.
  if (State().pumpThreadId) WakeApiLockWaiter(State().pumpThreadId);
}

int ProcessMessage() {
  WindowState& state = State();
  if (state.pumpGuard) return 0;
  const bool windowless = Settings().noWindow || GetSystemRecord().log.hostWindowMode;
  if (!windowless) {
    if (!Settings().handle) return EndRequested() ? -1 : 0;
    if (state.pendingModeToggle && state.modeTogglePermitted && OnMainThread()) {
      // Cleared first, because ChangeWindowMode calls ProcessMessage itself and would otherwise
      // toggle again.
      state.pendingModeToggle = 0;
      ChangeWindowMode(Settings().windowMode ? 0 : 1);
      if (state.modeChangeCallback) state.modeChangeCallback(state.modeChangeArgument);
    }
    RunMessagePasses();
  }
  RunBackgroundWork();
  return EndRequested() ? -1 : 0;
}

int SetRunWhileInactive(int flag) {
  Settings().runWhileInactive = flag;
  return 0;
}

int WaitWhileInactive() {
  const WindowState& state = State();
  if (state.painting || state.active || GetSystemRecord().log.hostWindowMode) return 0;
  // Without a window nothing can make it active again: waiting would never end.
  if (!Settings().handle || Settings().noWindow) return 0;
  const WindowPumpParts& links = WindowPumpLinks.Get();
  // With running while inactive allowed, only full screen can still wait, and only when the screen
  // is not reported visible to GDI.
  if (Settings().runWhileInactive) {
    if (Settings().windowMode || (links.screenVisibleToGdi && links.screenVisibleToGdi())) return 0;
  }
  NoteInactiveSince();
  while (ProcessMessage() == 0 && !state.active) {
  }
  Run(links.restoreAfterInactive);
  return 0;
}

DWORD ProcessMessageThread(void*) {
  WindowState& state = State();
  while (!EndRequested()) {
    if (!EnterApiLockOnPumpThread(&state.endRequest)) break;
    const int result = ProcessMessage();
    LeaveApiLockOnPumpThread();
    if (result < 0) break;
    // Sleeps after giving up the lock, so other threads can get their calls in between rounds.
    Sleep(kPumpThreadPeriodMs);
  }
  ExitApiLockQueueOnPumpThread();
  // Comes last: WaitForProcessMessageThread closes the thread's handle once it sees this flag.
  std::atomic_ref<int>(state.pumpThreadFinished).store(1, std::memory_order_release);
  return 0;
}

int StartProcessMessageThread() {
  WindowState& state = State();
  // Reset before the thread exists; done afterwards, it could erase the 1 of a thread that
  // finished quickly.
  std::atomic_ref<int>(state.pumpThreadFinished).store(0);
  state.pumpThread = CreateThread(ProcessMessageThread, nullptr, &state.pumpThreadId);
  if (!state.pumpThread) {
    state.pumpThreadId = 0;
    WriteLogText(kLogPumpThreadFailed);
    return -1;
  }
  return 0;
}

void WaitForProcessMessageThread() {
  WindowState& state = State();
  if (!state.pumpThread) return;
  while (!std::atomic_ref<int>(state.pumpThreadFinished).load(std::memory_order_acquire)) Sleep(1);
  CloseHandle(state.pumpThread);
  state.pumpThread = nullptr;
}

int WaitMilliseconds(int ms) {
  const DWORD start = static_cast<DWORD>(ApiReadMillisecondClock(0));
  if (ApiProcessMessage() != 0) return 0;
  for (;;) {
    // Elapsed time by unsigned difference: right across the clock's wrap.
    const DWORD elapsed = static_cast<DWORD>(ApiReadMillisecondClock(0)) - start;
    // From 0xFFFFFFF0 to 0x10, elapsed is 0x20, or 32 ms. Testing ms <= 0 first matters, as -1
    // cast to DWORD would wait about 49 days.
    if (ms <= 0 || elapsed >= static_cast<DWORD>(ms)) return 0;
    Sleep(1);
    if (ApiProcessMessage() != 0) return 0;
  }
}
