// The input context of our own on an IBus bus. Every call into libibus runs
// with the adapter's own GLib main context as the thread's default, so the
// bus's replies and signals are dispatched only where PumpImeBus iterates it.
// Everything asked of the bus is asynchronous: a pump round never waits for
// the daemon (which may be waiting for an engine living in this process).
#include "platform/input/ime_bus.h"

#include "platform/input/ime.h"
#include "platform/input/ime_composition.h"
#include "platform/input/typed_text.h"

#include <ibus.h>

#include <algorithm>
#include <cstdint>
#include <deque>

namespace {

// A key-down held until the input method says whether it takes it.
struct HeldKey {
  uint64_t id = 0;
  PlatformWindow* window = nullptr;
  SDL_KeyboardEvent key{};
  std::string text;
  bool answered = false;
  bool taken = false;
};

// What the input method last showed, put back when it shows it again.
struct Preedit {
  std::string text;
  int cursor = 0;
  std::vector<int> clauseStarts;
};
struct Candidates {
  std::vector<std::string> texts;
  int selection = 0;
  int pageSize = 1;
};

struct Adapter {
  GMainContext* context = nullptr;
  IBusBus* bus = nullptr;
  IBusInputContext* input = nullptr;
  GCancellable* cancel = nullptr;
  PlatformWindow* focus = nullptr;
  std::deque<HeldKey> held;
  uint64_t nextKey = 1;
  Preedit preedit;
  Candidates candidates;
};
Adapter g_adapter;

// The adapter's main context as the thread's default for a scope.
class OnAdapterContext {
public:
  OnAdapterContext() { g_main_context_push_thread_default(g_adapter.context); }
  ~OnAdapterContext() { g_main_context_pop_thread_default(g_adapter.context); }
  OnAdapterContext(const OnAdapterContext&) = delete;
  OnAdapterContext& operator=(const OnAdapterContext&) = delete;
};

PlatformWindow* FocusedWindow() {
  PlatformWindow* window = g_adapter.focus;
  return window && IsLiveWindow(window) ? window : nullptr;
}

void PostTyped(PlatformWindow& window, const std::string& utf8) {
  for (unsigned char byte : TypedTextToSjis(utf8)) PostMessageA(&window, WM_CHAR, byte, 1);
}

// Keys the input method passed on reach their window, in the order typed.
void ReleaseAnsweredKeys() {
  while (!g_adapter.held.empty() && g_adapter.held.front().answered) {
    const HeldKey key = g_adapter.held.front();
    g_adapter.held.pop_front();
    if (key.taken || !IsLiveWindow(key.window)) continue;
    PostKeyDown(*key.window, key.key);
    PostTyped(*key.window, key.text);
  }
}

void OnKeyAnswered(GObject* source, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  const gboolean taken = ibus_input_context_process_key_event_async_finish(IBUS_INPUT_CONTEXT(source), result, &error);
  if (error) g_error_free(error);
  const uint64_t id = reinterpret_cast<uintptr_t>(data);
  for (HeldKey& key : g_adapter.held) {
    if (key.id != id) continue;
    key.answered = true;
    key.taken = taken != FALSE;
  }
  ReleaseAnsweredKeys();
}

void OnKeyUpAnswered(GObject* source, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  ibus_input_context_process_key_event_async_finish(IBUS_INPUT_CONTEXT(source), result, &error);
  if (error) g_error_free(error);
}

// Clause starts are where the preedit's attributes start or end; the clause
// being converted is the one with a background, and the composition's
// cursor stands at its start, as the library expects while converting.
Preedit PreeditOf(IBusText* text, guint cursor) {
  Preedit preedit;
  preedit.text = text && text->text ? text->text : "";
  preedit.cursor = static_cast<int>(cursor);
  IBusAttrList* attributes = text ? ibus_text_get_attributes(text) : nullptr;
  for (guint i = 0; attributes; ++i) {
    IBusAttribute* attribute = ibus_attr_list_get(attributes, i);
    if (!attribute) break;
    const guint start = ibus_attribute_get_start_index(attribute), end = ibus_attribute_get_end_index(attribute);
    preedit.clauseStarts.push_back(static_cast<int>(start));
    preedit.clauseStarts.push_back(static_cast<int>(end));
    if (ibus_attribute_get_attr_type(attribute) == IBUS_ATTR_TYPE_BACKGROUND) preedit.cursor = static_cast<int>(start);
  }
  return preedit;
}

void ShowPreedit() {
  PlatformWindow* window = FocusedWindow();
  if (!window) return;
  const Preedit& preedit = g_adapter.preedit;
  if (preedit.text.empty())
    EndComposition(*window);
  else
    SetComposition(*window, preedit.text, preedit.cursor, preedit.clauseStarts);
}

void HidePreedit() {
  if (PlatformWindow* window = FocusedWindow()) EndComposition(*window);
}

void ShowCandidates() {
  PlatformWindow* window = FocusedWindow();
  if (!window) return;
  const Candidates& candidates = g_adapter.candidates;
  SetCandidates(*window, candidates.texts, candidates.selection, candidates.pageSize);
}

void HideCandidates() {
  if (PlatformWindow* window = FocusedWindow()) CloseCandidates(*window);
}

void OnCommit(IBusInputContext*, IBusText* text, gpointer) {
  PlatformWindow* window = FocusedWindow();
  if (window && text && text->text) CommitComposition(*window, text->text);
}

void OnPreedit(IBusInputContext*, IBusText* text, guint cursor, gboolean visible, gpointer) {
  g_adapter.preedit = PreeditOf(text, cursor);
  visible ? ShowPreedit() : HidePreedit();
}

void OnLookupTable(IBusInputContext*, IBusLookupTable* table, gboolean visible, gpointer) {
  Candidates candidates;
  const guint count = table ? ibus_lookup_table_get_number_of_candidates(table) : 0;
  for (guint i = 0; i < count; ++i) {
    IBusText* text = ibus_lookup_table_get_candidate(table, i);
    candidates.texts.push_back(text && text->text ? text->text : "");
  }
  if (table) {
    candidates.selection = static_cast<int>(ibus_lookup_table_get_cursor_pos(table));
    candidates.pageSize = static_cast<int>(std::max(ibus_lookup_table_get_page_size(table), 1u));
  }
  g_adapter.candidates = std::move(candidates);
  visible ? ShowCandidates() : HideCandidates();
}

void OnShowPreedit(IBusInputContext*, gpointer) { ShowPreedit(); }
void OnHidePreedit(IBusInputContext*, gpointer) { HidePreedit(); }
void OnShowLookupTable(IBusInputContext*, gpointer) { ShowCandidates(); }
void OnHideLookupTable(IBusInputContext*, gpointer) { HideCandidates(); }

// A key the input method sends to the window itself.
void OnForwardKey(IBusInputContext*, guint keyval, guint, guint state, gpointer) {
  PlatformWindow* window = FocusedWindow();
  if (!window || (state & IBUS_RELEASE_MASK)) return;
  if (const WPARAM virtualKey = VirtualKeyOfKeyval(keyval)) {
    PostMessageA(window, WM_KEYDOWN, virtualKey, 1);
  } else {
    PostTyped(*window, TextOfKeyval(keyval));
  }
}

void OnContextCreated(GObject*, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  IBusInputContext* input = ibus_bus_create_input_context_async_finish(g_adapter.bus, result, &error);
  if (error) g_error_free(error);
  if (!input) return;
  g_adapter.input = input;
  ibus_input_context_set_capabilities(input, IBUS_CAP_PREEDIT_TEXT | IBUS_CAP_LOOKUP_TABLE | IBUS_CAP_FOCUS);
  g_signal_connect(input, "commit-text", G_CALLBACK(OnCommit), nullptr);
  g_signal_connect(input, "update-preedit-text", G_CALLBACK(OnPreedit), nullptr);
  g_signal_connect(input, "show-preedit-text", G_CALLBACK(OnShowPreedit), nullptr);
  g_signal_connect(input, "hide-preedit-text", G_CALLBACK(OnHidePreedit), nullptr);
  g_signal_connect(input, "update-lookup-table", G_CALLBACK(OnLookupTable), nullptr);
  g_signal_connect(input, "show-lookup-table", G_CALLBACK(OnShowLookupTable), nullptr);
  g_signal_connect(input, "hide-lookup-table", G_CALLBACK(OnHideLookupTable), nullptr);
  g_signal_connect(input, "forward-key-event", G_CALLBACK(OnForwardKey), nullptr);
}

void OnConnected(IBusBus* bus, gpointer) {
  ibus_bus_create_input_context_async(bus, "karu-player", -1, g_adapter.cancel, OnContextCreated, nullptr);
}

// A window whose IME ran over the bus goes back to SDL's text input.
void DropContext() {
  if (g_adapter.input) {
    g_signal_handlers_disconnect_by_data(g_adapter.input, nullptr);
    g_object_unref(g_adapter.input);
    g_adapter.input = nullptr;
  }
  for (HeldKey& key : g_adapter.held) key.answered = true;
  ReleaseAnsweredKeys();
  if (PlatformWindow* window = FocusedWindow()) {
    EndComposition(*window);
    window->imeOnBus = false;
    if (window->imeOpen) SDL_StartTextInput();
    window->imeOpen = false;
  }
  g_adapter.focus = nullptr;
}

void OnDisconnected(IBusBus*, gpointer) { DropContext(); }

}  // namespace

void StartImeBus() {
  if (g_adapter.context) return;
  ibus_init();
  // An empty address says there is no bus (the tests' environment).
  const gchar* address = ibus_get_address();
  if (!address || !*address) return;
  g_adapter.context = g_main_context_new();
  OnAdapterContext on;
  g_adapter.cancel = g_cancellable_new();
  g_adapter.bus = ibus_bus_new_async_client();
  g_signal_connect(g_adapter.bus, "connected", G_CALLBACK(OnConnected), nullptr);
  g_signal_connect(g_adapter.bus, "disconnected", G_CALLBACK(OnDisconnected), nullptr);
  if (ibus_bus_is_connected(g_adapter.bus)) OnConnected(g_adapter.bus, nullptr);
}

bool ImeBusReady() { return g_adapter.input != nullptr; }

void PumpImeBus() {
  if (!g_adapter.context) return;
  OnAdapterContext on;
  // Bounded: a bus that floods us still leaves the pump round.
  for (int i = 0; i < 256 && g_main_context_iteration(g_adapter.context, FALSE); ++i) {
  }
}

void EndImeBus() {
  if (!g_adapter.context) return;
  {
    OnAdapterContext on;
    g_cancellable_cancel(g_adapter.cancel);
    DropContext();
    g_signal_handlers_disconnect_by_data(g_adapter.bus, nullptr);
    g_object_unref(g_adapter.bus);
    // The cancelled calls end with their callbacks, which find nothing left.
    for (int i = 0; i < 256 && g_main_context_iteration(g_adapter.context, FALSE); ++i) {
    }
    g_object_unref(g_adapter.cancel);
  }
  g_main_context_unref(g_adapter.context);
  g_adapter = Adapter{};
}

void SetImeBusFocus(PlatformWindow* window) {
  if (!g_adapter.input || g_adapter.focus == window) return;
  OnAdapterContext on;
  if (window) {
    ibus_input_context_focus_in(g_adapter.input);
  } else {
    ibus_input_context_focus_out(g_adapter.input);
  }
  g_adapter.focus = window;
  g_adapter.preedit = Preedit{};
  g_adapter.candidates = Candidates{};
}

bool ImeBusTakesKey(PlatformWindow& window, const SDL_KeyboardEvent& key) {
  if (!g_adapter.input || g_adapter.focus != &window || !window.imeOpen) return false;
  const BusKey busKey = BusKeyOf(key);
  if (busKey.keyval == 0) return false;
  OnAdapterContext on;
  if (key.type == SDL_KEYUP) {
    ibus_input_context_process_key_event_async(g_adapter.input, busKey.keyval, 0, busKey.state, -1, g_adapter.cancel,
                                               OnKeyUpAnswered, nullptr);
    return true;
  }
  HeldKey held{g_adapter.nextKey++, &window, key, busKey.text, false, false};
  g_adapter.held.push_back(held);
  ibus_input_context_process_key_event_async(g_adapter.input, busKey.keyval, 0, busKey.state, -1, g_adapter.cancel,
                                             OnKeyAnswered,
                                             reinterpret_cast<gpointer>(static_cast<uintptr_t>(held.id)));
  return true;
}

void ResetImeBus() {
  if (!g_adapter.input) return;
  OnAdapterContext on;
  ibus_input_context_reset(g_adapter.input);
  g_adapter.preedit = Preedit{};
  g_adapter.candidates = Candidates{};
}

void SetImeBusCursorArea(const SDL_Rect& area) {
  if (!g_adapter.input) return;
  OnAdapterContext on;
  ibus_input_context_set_cursor_location(g_adapter.input, area.x, area.y, area.w, area.h);
}
