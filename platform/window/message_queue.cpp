// Per-thread message queues: posting, peeking, translating and dispatching.
#include "platform/kernel/kernel.h"
#include "platform/window/window_internal.h"

#include <deque>
#include <unordered_map>

namespace {

// Guards g_queues and is not recursive: PostToThread takes it, so nothing that may post runs while
// it is held.
std::mutex g_mutex;
std::unordered_map<DWORD, std::deque<MSG>> g_queues;  // by thread id

// 0 and 0 mean no limit; otherwise both ends count as inside.
bool InRange(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool MatchesFilter(const MSG& message, HWND filter) {
  if (!filter) return true;
  if (filter == HWND_THREAD_MESSAGES) return message.hwnd == nullptr;
  return message.hwnd == filter;
}

// A due paint of one of the calling thread's windows, once nothing else waits.
bool TakeDuePaint(MSG* out, HWND filter, UINT first, UINT last, UINT remove) {
  if (filter == HWND_THREAD_MESSAGES || !InRange(WM_PAINT, first, last)) return false;
  for (PlatformWindow* window : WindowsOfThread(GetCurrentThreadId())) {
    if (!window->paintDue || (filter && filter != window)) continue;
    // Without PM_REMOVE the flag stays set, and the next peek can find the same paint again.
    if (remove & PM_REMOVE) window->paintDue = false;
    *out = MSG{window, WM_PAINT, 0, 0, timeGetTime(), 0};
    return true;
  }
  return false;
}

// A queued WM_DROPFILES owns the file list in its wParam, so one thrown away undelivered has to
// free it here.
void FreeDropOf(const MSG& message) {
  if (message.message == WM_DROPFILES) DragFinish(reinterpret_cast<HDROP>(message.wParam));
}

// The copy keeps the key's window, time and modifiers. It goes to the front to come before input
// already waiting: with Enter taken and Tab queued, Enter's character is read before Tab.
void PostCharacter(const MSG& key, UINT message, WPARAM character) {
  MSG made = key;
  made.message = message;
  made.wParam = character;
  PostToThread(GetCurrentThreadId(), made, true);
}

}  // namespace

void PostToThread(DWORD thread, const MSG& message, bool atFront) {
  std::lock_guard lock(g_mutex);
  std::deque<MSG>& queue = g_queues[thread];
  if (atFront) {
    queue.push_front(message);
  } else {
    queue.push_back(message);
  }
}

void DropQueuedMessages(HWND window) {
  std::vector<MSG> dropped;
  {
    std::lock_guard lock(g_mutex);
    for (auto& [thread, queue] : g_queues) {
      for (auto it = queue.begin(); it != queue.end();) {
        if (it->hwnd == window) {
          dropped.push_back(*it);
          it = queue.erase(it);
        } else {
          ++it;
        }
      }
    }
  }
  for (const MSG& message : dropped) FreeDropOf(message);
}

// With no window the message goes to the calling thread's own queue. On FALSE nothing was queued,
// so a file list in wParam still belongs to the caller.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD thread = GetCurrentThreadId();
  if (window) {
    if (!IsLiveWindow(window)) return FALSE;
    thread = window->owner;
  }
  PostToThread(thread, MSG{window, message, wParam, lParam, timeGetTime(), 0});
  return TRUE;
}

// It waits behind the messages already queued, and having no window it is passed over by a peek
// that filters for one.
void PostQuitMessage(int exitCode) {
  PostToThread(GetCurrentThreadId(), MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, timeGetTime(), 0});
}

BOOL PeekMessageA(MSG* out, HWND filter, UINT first, UINT last, UINT remove) {
  if (!out) return FALSE;
  // Done before the lock is taken, so that what this posts can enter the queue and be found by
  // this same peek.
  if (OnVideoThread()) TranslateWaitingSdlEvents();
  {
    std::lock_guard lock(g_mutex);
    auto found = g_queues.find(GetCurrentThreadId());
    if (found != g_queues.end()) {
      std::deque<MSG>& queue = found->second;
      for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!MatchesFilter(*it, filter) || !InRange(it->message, first, last)) continue;
        *out = *it;
        if (remove & PM_REMOVE) queue.erase(it);
        return TRUE;
      }
    }
  }
  return TakeDuePaint(out, filter, first, last, remove) ? TRUE : FALSE;
}

// TRUE means a character was posted. Ctrl with a letter gives its place in the alphabet, so Ctrl+C
// gives 67 - 65 + 1 = 3; of the WM_SYSKEYDOWN keys, Enter alone gives one.
BOOL TranslateMessage(const MSG* message) {
  if (!message) return FALSE;
  const WPARAM key = message->wParam;
  const bool control = (message->modifiers & MK_CONTROL) != 0;
  if (message->message == WM_SYSKEYDOWN) {
    if (key != VK_RETURN) return FALSE;
    PostCharacter(*message, WM_SYSCHAR, 13);
    return TRUE;
  }
  if (message->message != WM_KEYDOWN) return FALSE;
  WPARAM character = 0;
  if (key == VK_RETURN) {
    character = control ? 10 : 13;
  } else if (key == VK_BACK || key == VK_TAB || key == VK_ESCAPE) {
    character = key;
  } else if (control && key >= 'A' && key <= 'Z') {
    character = key - 'A' + 1;
  }
  if (character == 0) return FALSE;
  PostCharacter(*message, WM_CHAR, character);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* message) {
  if (!message || !IsLiveWindow(message->hwnd)) return 0;
  PlatformWindow& window = *message->hwnd;
  const LRESULT result = window.procedure(&window, message->message, message->wParam, message->lParam);
  // The procedure may have destroyed the window, so it is looked up again before its record is
  // read. It may also have changed sizingRect, and the window is moved to what it left there.
  if (message->message == WM_SIZING && IsLiveWindow(&window)) {
    const RECT& rect = window.sizingRect;
    MoveWindow(&window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  }
  return result;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsLiveWindow(window)) return 0;
  return window->procedure(window, message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE: DestroyWindow(window); return 0;
    // Frees the list for a window that ignores drops; a procedure that has called DragFinish
    // itself must not pass the message on to here.
    case WM_DROPFILES: DragFinish(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_SETCURSOR: SetCursor(LoadCursorA(nullptr, IDC_ARROW)); return 0;
    default: return 0;
  }
}
