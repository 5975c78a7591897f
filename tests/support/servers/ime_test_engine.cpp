/*
 * Runs a small IBus input method on a thread of its own. That thread connects to the bus,
 * registers the engine and then serves its GLib context, where the daemon's key events reach
 * ProcessKey. The constructor waits for the outcome in the atomic state, and Select hands its
 * request over to the same context, so the bus object is used on the loop's thread alone. The
 * engine keeps two flags, composing and choosing, which decide what the next key does.
 */
#include "tests/support/servers/ime_test_engine.h"

#include "tests/support/wait_until.h"

#include <ibus.h>

#include <atomic>
#include <mutex>
#include <vector>

struct ImeTestEngine::Loop {
  GMainContext* context = nullptr;
  IBusBus* bus = nullptr;
  IBusFactory* factory = nullptr;
  std::atomic<bool> stop{false};
  std::atomic<int> state{0};  // 0 starting, 1 registered, -1 failed
  std::atomic<bool> engineSet{false};
  // Written before state becomes -1 and read by the constructor only after that, so the atomic
  // store publishes it without a lock.
  std::string failure;
};

namespace {

constexpr char kEngineName[] = "karu-test";
const char* const kCandidates[] = {"良い", "好い", "善い", "佳い", "宜い", "酔い", "余意"};

// GObject allocates this as one block and treats it as an IBusEngine, so parent must stay the
// first member for the casts to hold.
struct TestEngine {
  IBusEngine parent;
  IBusLookupTable* table;
  gboolean composing;
  gboolean choosing;
};
struct TestEngineClass {
  IBusEngineClass parent;
};

GType TestEngineType();

TestEngine* AsTestEngine(IBusEngine* engine) { return reinterpret_cast<TestEngine*>(engine); }

// "今日は" "良い" "天気": each clause underlined, the middle one on a
// background, the cursor at the end.
void ShowComposition(IBusEngine* engine) {
  // Attribute ranges count characters, not UTF-8 bytes, with the end excluded: the clauses are 0
  // to 3, 3 to 5 and 5 to 7, and the cursor at 7 is behind the last one.
  IBusText* text = ibus_text_new_from_static_string("今日は良い天気");
  ibus_text_append_attribute(text, IBUS_ATTR_TYPE_UNDERLINE, IBUS_ATTR_UNDERLINE_SINGLE, 0, 3);
  ibus_text_append_attribute(text, IBUS_ATTR_TYPE_UNDERLINE, IBUS_ATTR_UNDERLINE_SINGLE, 3, 5);
  ibus_text_append_attribute(text, IBUS_ATTR_TYPE_UNDERLINE, IBUS_ATTR_UNDERLINE_SINGLE, 5, 7);
  ibus_text_append_attribute(text, IBUS_ATTR_TYPE_BACKGROUND, 0x00C0C0C0, 3, 5);
  ibus_engine_update_preedit_text(engine, text, 7, TRUE);
}

void ShowCandidates(IBusEngine* engine) {
  TestEngine* self = AsTestEngine(engine);
  // The first space fills the table and selects index 0; a later one only moves down. The table
  // does not wrap round, so the cursor stays on index 6 once there, and a third space gives index
  // 2, 善い.
  if (!self->choosing) {
    ibus_lookup_table_clear(self->table);
    for (const char* candidate : kCandidates) {
      ibus_lookup_table_append_candidate(self->table, ibus_text_new_from_static_string(candidate));
    }
    ibus_lookup_table_set_cursor_pos(self->table, 0);
    self->choosing = TRUE;
  } else {
    ibus_lookup_table_cursor_down(self->table);
  }
  ibus_engine_update_lookup_table(engine, self->table, TRUE);
}

void Commit(IBusEngine* engine) {
  TestEngine* self = AsTestEngine(engine);
  // Without an open list the result is index 0, 良い, which is the text the composition shows. The
  // index is read before the flags are cleared below.
  const guint chosen = self->choosing ? ibus_lookup_table_get_cursor_pos(self->table) : 0;
  const std::string result = std::string("今日は") + kCandidates[chosen] + "天気";
  ibus_engine_commit_text(engine, ibus_text_new_from_string(result.c_str()));
  ibus_engine_hide_lookup_table(engine);
  ibus_engine_update_preedit_text(engine, ibus_text_new_from_static_string(""), 0, FALSE);
  self->composing = FALSE;
  self->choosing = FALSE;
}

gboolean ProcessKey(IBusEngine* engine, guint keyval, guint, guint modifiers) {
  // Key releases come through here as well; without this check the release of a key would act a
  // second time.
  if (modifiers & IBUS_RELEASE_MASK) return FALSE;
  TestEngine* self = AsTestEngine(engine);
  if (!self->composing) {
    // Until 'a' starts a composition, space and Return go to the application like other keys.
    if (keyval != IBUS_KEY_a) return FALSE;
    self->composing = TRUE;
    ShowComposition(engine);
    return TRUE;
  }
  if (keyval == IBUS_KEY_space) {
    ShowCandidates(engine);
    return TRUE;
  }
  if (keyval == IBUS_KEY_Return) {
    Commit(engine);
    return TRUE;
  }
  return FALSE;
}

void Reset(IBusEngine* engine) {
  TestEngine* self = AsTestEngine(engine);
  // The table keeps its old candidates; ShowCandidates clears it when choosing is FALSE.
  self->composing = FALSE;
  self->choosing = FALSE;
}

void Finalize(GObject* object) {
  g_object_unref(reinterpret_cast<TestEngine*>(object)->table);
  // Chains up so that IBusEngine frees its own part. The parent is looked up from the object's
  // class, which is right only while no type derives from this one.
  G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}

void ClassInit(gpointer klass, gpointer) {
  IBUS_ENGINE_CLASS(klass)->process_key_event = ProcessKey;
  IBUS_ENGINE_CLASS(klass)->reset = Reset;
  G_OBJECT_CLASS(klass)->finalize = Finalize;
}

void InstanceInit(GTypeInstance* instance, gpointer) {
  TestEngine* self = reinterpret_cast<TestEngine*>(instance);
  self->table = ibus_lookup_table_new(5, 0, TRUE, FALSE);
  // A new table has a floating reference; sinking it makes it this engine's own, to be dropped in
  // Finalize, so showing the table repeatedly does not use it up.
  g_object_ref_sink(self->table);
  self->composing = FALSE;
  self->choosing = FALSE;
}

GType TestEngineType() {
  static GType type = 0;
  static std::once_flag once;
  // GLib takes a type name once per process, so further ImeTestEngine objects reuse the type.
  std::call_once(once, [] {
    const GTypeInfo info = {sizeof(TestEngineClass), nullptr, nullptr,      ClassInit, nullptr, nullptr,
                            sizeof(TestEngine),      0,       InstanceInit, nullptr};
    type = g_type_register_static(IBUS_TYPE_ENGINE, "KaruTestEngine", &info, GTypeFlags(0));
  });
  return type;
}

void Register(ImeTestEngine::Loop& loop) {
  // The daemon wrote its address before it may accept: connect until it does.
  WaitUntil(
      [&] {
        // Each try makes a new bus object, so the one that failed is dropped first.
        if (loop.bus) g_object_unref(loop.bus);
        loop.bus = ibus_bus_new();
        return ibus_bus_is_connected(loop.bus) != FALSE;
      },
      std::chrono::seconds(30));
  if (!ibus_bus_is_connected(loop.bus)) {
    loop.failure = "no connection to the bus";
    loop.state = -1;
    return;
  }
  // The factory exists before the component is registered, so the daemon finds it when it asks for
  // an engine.
  loop.factory = ibus_factory_new(ibus_bus_get_connection(loop.bus));
  ibus_factory_add_engine(loop.factory, kEngineName, TestEngineType());
  IBusComponent* component =
      ibus_component_new("org.karu.TestInputMethod", "test input method", "1.0", "", "", "", "", "");
  ibus_component_add_engine(
      component, ibus_engine_desc_new(kEngineName, "Test", "test input method", "ja", "", "", "", "default"));
  const gboolean registered = ibus_bus_register_component(loop.bus, component);
  g_object_unref(component);
  if (!registered) {
    loop.failure = "the daemon refused the component";
    loop.state = -1;
    return;
  }
  loop.state = 1;
}

void RunLoop(ImeTestEngine::Loop* loop) {
  // Must precede Register: GDBus delivers calls and signals to the context that is the thread's
  // default when the objects are set up.
  g_main_context_push_thread_default(loop->context);
  Register(*loop);
  while (!loop->stop) g_main_context_iteration(loop->context, TRUE);
  if (loop->factory) g_object_unref(loop->factory);
  if (loop->bus) g_object_unref(loop->bus);
  // What the unrefs left to dispatch.
  while (g_main_context_iteration(loop->context, FALSE)) {
  }
  g_main_context_pop_thread_default(loop->context);
}

void OnEngineSet(GObject* bus, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  const gboolean set = ibus_bus_set_global_engine_async_finish(IBUS_BUS(bus), result, &error);
  if (error) g_error_free(error);
  auto* loop = static_cast<ImeTestEngine::Loop*>(data);
  // A failed request leaves the flag as it was, so EngineSet() simply stays false.
  if (set) loop->engineSet = true;
}

gboolean SelectEngine(gpointer data) {
  auto* loop = static_cast<ImeTestEngine::Loop*>(data);
  ibus_bus_set_global_engine_async(loop->bus, kEngineName, -1, nullptr, OnEngineSet, loop);
  // Runs once for each Select.
  return G_SOURCE_REMOVE;
}

}  // namespace

ImeTestEngine::ImeTestEngine() : loop_(std::make_unique<Loop>()) {
  ibus_init();
  loop_->context = g_main_context_new();
  thread_ = std::thread(RunLoop, loop_.get());
  // Longer than the 30 seconds Register spends on connecting, so that its own message is reported
  // rather than the timeout.
  WaitUntil([&] { return loop_->state.load() != 0; }, std::chrono::seconds(60));
  registered_ = loop_->state.load() == 1;
  failure_ = registered_ ? "" : loop_->state.load() == 0 ? "the engine did not register in time" : loop_->failure;
}

ImeTestEngine::~ImeTestEngine() {
  loop_->stop = true;
  // The loop may be blocked in an iteration, so it is woken after stop is set; a wakeup that comes
  // between two iterations makes the next one return without blocking.
  g_main_context_wakeup(loop_->context);
  thread_.join();
  g_main_context_unref(loop_->context);
}

void ImeTestEngine::Select() {
  if (registered_) g_main_context_invoke(loop_->context, SelectEngine, loop_.get());
}

bool ImeTestEngine::EngineSet() const { return loop_->engineSet.load(); }
