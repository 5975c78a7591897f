/*
 * Drives a real window of the platform layer on SDL's offscreen driver and checks which window
 * messages come out of it. A test injects SDL input, IME text or posted messages, then pumps the
 * thread's queue; the window procedure writes what it receives into globals, and the test compares
 * these with an expected list. The globals are shared by the fixture's tests, so the record has to
 * be emptied between steps, and a comparison made before pumping would miss what is still queued.
 * Strings go in as UTF-8 on the SDL side and are expected as Shift-JIS bytes on the window side.
 */
#include "platform/window/window.h"
#include "platform/input/ime.h"
#include "platform/input/virtual_keys.h"
#include "platform/kernel/kernel.h"
#include "platform/window/window_icon.h"
#include "platform/window/window_injection.h"
#include "tests/support/environment/scoped_environment.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// One recorded message. Equality compares the three values, so lists of these can be compared
// whole, order and length included.
struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Seen&) const = default;
};

// Lets gtest print a readable list when a comparison fails. The message number is in hexadecimal;
// std::dec then switches back, which also leaves the stream in decimal for whatever is printed
// next.
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << "{0x" << std::hex << seen.message << ", " << std::dec << seen.wParam << ", " << seen.lParam << "}";
}

// What the test window's procedure saw. Pointers in lParam are replaced by 0
// and their contents kept aside.
std::vector<Seen> g_seen;
std::vector<std::string> g_dropped;
std::string g_composition;
long g_compositionCursor = 0;
std::vector<DWORD> g_clauses;
// The rectangle as WM_SIZING brought it, copied before g_adjustSizing changes it.
RECT g_sizingRect{};
// Stands for a program that corrects the frame while it is dragged. Empty means the rectangle is
// left as it came.
std::function<void(RECT&)> g_adjustSizing;

// Contents reached through a handle or pointer are copied out while the message is being handled.
// The drop and sizing cases return at once with the pointer recorded as 0, because its value
// differs from run to run; a composition goes on to the common recording and the default handling.
LRESULT CALLBACK_Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(wParam);
      // The index 0xFFFFFFFF asks for the number of files instead of a name.
      const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        char name[260];
        DragQueryFileA(drop, i, name, sizeof(name));
        g_dropped.push_back(name);
      }
      // The receiver of the message owns the list and has to free it, so the names are copied
      // before this.
      DragFinish(drop);
      g_seen.push_back({message, 0, 0});
      return 0;
    }
    case WM_SIZING: {
      RECT& rect = *reinterpret_cast<RECT*>(lParam);
      // Copied first, since the adjustment below writes through the same reference and the caller
      // reads the result from there.
      g_sizingRect = rect;
      if (g_adjustSizing) g_adjustSizing(rect);
      g_seen.push_back({message, wParam, 0});
      return 1;
    }
    case WM_IME_COMPOSITION: {
      HIMC context = ImmGetContext(window);
      char text[64] = {};
      // The result is a length in bytes without a terminator, which is why the string is assigned
      // with an explicit count. The longest composition used here takes 40 of the 64 bytes.
      const long length = ImmGetCompositionStringA(context, GCS_COMPSTR, text, sizeof(text));
      g_composition.assign(text, static_cast<size_t>(length));
      g_compositionCursor = ImmGetCompositionStringA(context, GCS_CURSORPOS, nullptr, 0);
      // Asked twice: with no buffer for the size in bytes, then for the data. Each boundary is a
      // four-byte DWORD, so 16 bytes make four entries.
      g_clauses.assign(static_cast<size_t>(ImmGetCompositionStringA(context, GCS_COMPCLAUSE, nullptr, 0)) / 4, 0);
      ImmGetCompositionStringA(context, GCS_COMPCLAUSE, g_clauses.data(), static_cast<DWORD>(g_clauses.size() * 4));
      ImmReleaseContext(window, context);
      break;
    }
    case WM_CLOSE: g_seen.push_back({message, wParam, lParam}); return 0;  // kept open: the tests close it themselves
    default: break;
  }
  // Recorded before the default handling, so a message sent from inside that handling is listed
  // after the one that caused it.
  g_seen.push_back({message, wParam, lParam});
  return DefWindowProcA(window, message, wParam, lParam);
}

constexpr char kClass[] = "karu test window";
constexpr DWORD kWindowStyle = 0x80CA0000u;  // popup, caption, system menu, minimise box

// Empties the calling thread's queue. A WM_CHAR that TranslateMessage makes from a key joins the
// queue and is taken by a later turn of the same loop, so one call is enough to see both the key
// and its character.
void PumpAll() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// Gives each test a newly registered class, a visible window and an empty record.
class WindowTest : public testing::Test {
protected:
  void SetUp() override {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = CALLBACK_Record;
    windowClass.lpszClassName = kClass;
    windowClass.hIcon = LoadIconA(nullptr, 101);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    // Place and size are those of the client area: the first test reads back 640 by 480 and finds
    // its corner at 100, 50 on the screen. The caption is "テスト" in Shift-JIS.
    window_ = CreateWindowExA(0x300, kClass, "\x83\x65\x83\x58\x83\x67", kWindowStyle | WS_VISIBLE, 100, 50, 640, 480,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    // Creating and showing the window causes messages of its own. They are pumped and thrown away
    // here, so that tests can compare the complete record.
    PumpAll();
    Clear();
  }
  // A test may have destroyed the window already. Otherwise it goes before its class, as a class
  // with an open window cannot be unregistered, and the record is cleared last because destroying
  // adds WM_DESTROY to it.
  void TearDown() override {
    if (IsWindow(window_)) DestroyWindow(window_);
    UnregisterClassA(kClass, nullptr);
    g_adjustSizing = nullptr;
    Clear();
  }
  // The cursor, the clauses and the sizing rectangle keep their last values. A test that checks
  // them has to cause a new message first.
  static void Clear() {
    g_seen.clear();
    g_dropped.clear();
    g_composition.clear();
  }

  HWND window_ = nullptr;
};

TEST_F(WindowTest, OpensHeadlessWithItsSizeCaptionAndIcon) {
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
  RECT client{};
  ASSERT_TRUE(GetClientRect(window_, &client));
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  POINT origin{0, 0};
  ClientToScreen(window_, &origin);
  EXPECT_EQ(origin.x, 100);
  EXPECT_EQ(origin.y, 50);
  SDL_Window* sdl = SDL_GetWindowFromID(1);
  // SDL numbers windows upwards and does not start again, so after other tests in the same process
  // the window's number is no longer 1. The search takes the first live one below 64.
  for (Uint32 id = 1; !sdl && id < 64; ++id) sdl = SDL_GetWindowFromID(id);
  ASSERT_NE(sdl, nullptr);
  // SDL titles are UTF-8, so this also shows that the Shift-JIS caption was converted.
  EXPECT_STREQ(SDL_GetWindowTitle(sdl), "テスト");
  ASSERT_TRUE(SetWindowTextA(window_, "\x8B\x4E\x93\xAE\x92\x86"));
  EXPECT_STREQ(SDL_GetWindowTitle(sdl), "起動中");
  EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);

  // The project's own icon: opaque inside, see-through at the corners.
  const uint32_t* icon = ProjectIconPixels();
  // Alpha is the top byte of a pixel. Index 0 is a corner, and 16 * size + 16 is column 16 of row
  // 16.
  EXPECT_EQ(icon[0] >> 24, 0u);
  EXPECT_EQ(icon[16 * kProjectIconSize + 16] >> 24, 0xFFu);
  // SetClassLongA returns the value it replaces, here the icon given at registration. The
  // comparison relies on LoadIconA giving the same handle each time for number 101.
  EXPECT_EQ(SetClassLongA(window_, GCL_HICON, reinterpret_cast<intptr_t>(LoadIconA(nullptr, IDI_APPLICATION))),
            reinterpret_cast<uintptr_t>(LoadIconA(nullptr, 101)));
}

// WM_DESTROY is sent during DestroyWindow, not queued, so it is recorded without pumping. The
// messages of creation were cleared in SetUp, which leaves it as the single entry.
TEST_F(WindowTest, WindowProcedureGotCreateAndDestroy) {
  DestroyWindow(window_);
  EXPECT_EQ(g_seen, (std::vector<Seen>{{WM_DESTROY, 0, 0}}));
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_FALSE(PostMessageA(window_, WM_USER, 0, 0));
}

// One row per kind of SDL input: what reaches the window procedure.
TEST_F(WindowTest, SdlEventsArriveAsWindowMessages) {
  // The expected list is complete: a message too many fails the row as well. In a key's lParam the
  // low word is the repeat count, bit 30 says the key was already down and bit 29 that Alt is
  // held. "letter A" expects no WM_CHAR, since printable characters come as text input instead;
  // "text" gets one WM_CHAR per Shift-JIS byte, so "あ" arrives as 0x82 and then 0xA0.
  struct Case {
    const char* name;
    std::function<bool(HWND)> inject;
    std::vector<Seen> expected;
  };
  // clang-format off
  const Case cases[] = {
      {"close box", [](HWND w) { return InjectCloseClick(w); }, {{WM_CLOSE, 0, 0}}},
      {"quit", [](HWND) { return InjectQuitRequest(); }, {{WM_CLOSE, 0, 0}}},
      {"focus lost", [](HWND w) { return InjectFocus(w, false); },
       {{WM_ACTIVATEAPP, 0, 0}, {WM_ACTIVATE, WA_INACTIVE, 0}}},
      {"focus gained", [](HWND w) { return InjectFocus(w, true); },
       {{WM_ACTIVATEAPP, 1, 0}, {WM_ACTIVATE, WA_ACTIVE, 0}}},
      {"left", [](HWND w) { return InjectKeyDown(w, VK_LEFT); }, {{WM_KEYDOWN, VK_LEFT, 1}}},
      {"delete held", [](HWND w) { return InjectKeyDown(w, VK_DELETE, 0, true); },
       {{WM_KEYDOWN, VK_DELETE, 1 | (1 << 30)}}},
      {"return", [](HWND w) { return InjectKeyDown(w, VK_RETURN); },
       {{WM_KEYDOWN, VK_RETURN, 1}, {WM_CHAR, 13, 1}}},
      {"escape", [](HWND w) { return InjectKeyDown(w, VK_ESCAPE); },
       {{WM_KEYDOWN, VK_ESCAPE, 1}, {WM_CHAR, 27, 1}}},
      {"backspace", [](HWND w) { return InjectKeyDown(w, VK_BACK); }, {{WM_KEYDOWN, VK_BACK, 1}, {WM_CHAR, 8, 1}}},
      {"tab", [](HWND w) { return InjectKeyDown(w, VK_TAB); }, {{WM_KEYDOWN, VK_TAB, 1}, {WM_CHAR, 9, 1}}},
      {"control C", [](HWND w) { return InjectKeyDown(w, 'C', MK_CONTROL); }, {{WM_KEYDOWN, 'C', 1}, {WM_CHAR, 3, 1}}},
      {"control return", [](HWND w) { return InjectKeyDown(w, VK_RETURN, MK_CONTROL); },
       {{WM_KEYDOWN, VK_RETURN, 1}, {WM_CHAR, 10, 1}}},
      {"alt return", [](HWND w) { return InjectKeyDown(w, VK_RETURN, MK_ALT); },
       {{WM_SYSKEYDOWN, VK_RETURN, 1 | (1 << 29)}, {WM_SYSCHAR, 13, 1 | (1 << 29)}}},
      {"letter A", [](HWND w) { return InjectKeyDown(w, 'A'); }, {{WM_KEYDOWN, 'A', 1}}},
      {"text", [](HWND w) { return InjectText(w, "a\xE3\x81\x82"); },  // "aあ"
       {{WM_CHAR, 'a', 1}, {WM_CHAR, 0x82, 1}, {WM_CHAR, 0xA0, 1}}},
      {"wheel up twice", [](HWND w) { return InjectWheel(w, 2); }, {{WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0}, {WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0}}},
      {"wheel flipped", [](HWND w) { return InjectWheel(w, -1, true); }, {{WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0}}},
      {"expose", [](HWND w) { return InjectExpose(w); }, {{WM_PAINT, 0, 0}}},
  };
  // clang-format on
  POINT at{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one window, so the record of the previous row has to go first.
    Clear();
    ASSERT_TRUE(c.inject(window_));
    PumpAll();
    std::vector<Seen> seen = g_seen;
    // A wheel message carries the cursor's screen position, which the table cannot know. It is
    // checked against GetCursorPos here and then set to 0, so that the rest can be compared with
    // the row.
    for (Seen& s : seen) {
      if (s.message == WM_MOUSEWHEEL) {
        ASSERT_TRUE(GetCursorPos(&at));
        EXPECT_EQ(s.lParam, MAKELPARAM(at.x, at.y));
        s.lParam = 0;
      }
    }
    EXPECT_EQ(seen, c.expected);
  }
}

TEST_F(WindowTest, DroppedFilesArriveAsOneListInShiftJis) {
  ASSERT_TRUE(InjectDroppedFiles(window_, {"/games/a.png", "/games/\xE8\xA1\xA8.txt"}));  // "表"
  PumpAll();
  EXPECT_EQ(g_seen, (std::vector<Seen>{{WM_DROPFILES, 0, 0}}));
  // The second byte of "表" in Shift-JIS is 0x5C, the code of a backslash. It has to come through
  // as part of the character and not as a path separator.
  EXPECT_EQ(g_dropped, (std::vector<std::string>{"/games/a.png", "/games/\x95\x5C.txt"}));

  // A list nobody takes is freed with the window (the sanitizer checks).
  ASSERT_TRUE(InjectDroppedFiles(window_, {"/x"}));
  MSG message;
  // PM_NOREMOVE leaves the message in the queue, so it is still waiting, with its list, when the
  // window is destroyed below.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(message.message, WM_DROPFILES);
  char name[4];
  // The return value counts characters without the terminator: 2 for "/x", which needs 3 of the 4
  // bytes.
  EXPECT_EQ(DragQueryFileA(reinterpret_cast<HDROP>(message.wParam), 0, name, sizeof(name)), 2u);
  EXPECT_STREQ(name, "/x");
  DestroyWindow(window_);
}

TEST_F(WindowTest, TextEditingIsAnImeCompositionInShiftJis) {
  constexpr LPARAM kParts = GCS_COMPSTR | GCS_CURSORPOS | GCS_COMPCLAUSE;
  // The cursor goes in as a count of characters and comes out as a count of bytes: 1 character,
  // "か", becomes 2. The clause list holds the boundaries including the final end, so one clause
  // over four bytes is 0, 4.
  ASSERT_TRUE(InjectTextEditing(window_, "\xE3\x81\x8B\xE3\x81\xAA", 1));  // "かな", cursor after "か"
  PumpAll();
  EXPECT_EQ(g_seen, (std::vector<Seen>{{WM_IME_STARTCOMPOSITION, 0, 0}, {WM_IME_COMPOSITION, 0, kParts}}));
  EXPECT_EQ(g_composition, "\x82\xA9\x82\xC8");
  EXPECT_EQ(g_compositionCursor, 2);
  EXPECT_EQ(g_clauses, (std::vector<DWORD>{0, 4}));  // nothing selected: one clause

  // "漢字をa" with "字を" selected: that span is a clause of its own.
  Clear();
  // No second WM_IME_STARTCOMPOSITION is expected, because the composition begun above is still
  // open. The selection starts at character 1 and is 2 long, which splits the 7 bytes into "漢" (0
  // to 2), "字を" (2 to 6) and "a" (6 to 7). The literal is cut before "a" because that letter would
  // otherwise be read as another digit of the hexadecimal escape.
  ASSERT_TRUE(InjectTextEditing(window_,
                                "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x82\x92"
                                "a",
                                1, 2));
  PumpAll();
  EXPECT_EQ(g_seen, (std::vector<Seen>{{WM_IME_COMPOSITION, 0, kParts}}));
  EXPECT_EQ(g_composition,
            "\x8A\xBF\x8E\x9A\x82\xF0"
            "a");
  EXPECT_EQ(g_compositionCursor, 2);
  EXPECT_EQ(g_clauses, (std::vector<DWORD>{0, 2, 6, 7}));

  // A character without a Shift-JIS form (an emoji) is dropped; the cursor
  // counts past it.
  Clear();
  // The cursor stands after two characters. The emoji adds no bytes and "か" adds two, so it ends
  // up at 2.
  ASSERT_TRUE(InjectTextEditing(window_, "\xF0\x9F\x98\x80\xE3\x81\x8B", 2));
  PumpAll();
  EXPECT_EQ(g_composition, "\x82\xA9");
  EXPECT_EQ(g_compositionCursor, 2);

  // A composition longer than SDL_TEXTEDITING holds comes whole.
  Clear();
  std::string longUtf8, longSjis;
  for (int i = 0; i < 20; ++i) {
    longUtf8 += "\xE3\x81\x82";  // "あ"
    longSjis += "\x82\xA0";
  }
  // Twenty characters are 60 bytes in UTF-8, more than the 32-byte text field of that event, and
  // 40 bytes in Shift-JIS. The cursor at character 20 is therefore at byte 40, the end.
  ASSERT_TRUE(InjectTextEditing(window_, longUtf8.c_str(), 20));
  PumpAll();
  EXPECT_EQ(g_composition, longSjis);
  EXPECT_EQ(g_compositionCursor, 40);

  // The result ends the composition; the emoji in it is dropped.
  Clear();
  // The end of the composition is expected before the characters, which then come byte by byte as
  // ordinary WM_CHAR messages.
  ASSERT_TRUE(InjectText(window_,
                         "\xE4\xBB\xAE\xF0\x9F\x98\x80"
                         "a"));  // "仮", an emoji, "a"
  PumpAll();
  EXPECT_EQ(g_seen, (std::vector<Seen>{
                        {WM_IME_ENDCOMPOSITION, 0, 0}, {WM_CHAR, 0x89, 1}, {WM_CHAR, 0xBC, 1}, {WM_CHAR, 'a', 1}}));
}

// The candidate list an input method reports comes as IMN_OPENCANDIDATE,
// then IMN_CHANGECANDIDATE, readable as one CANDIDATELIST block; closing it
// says IMN_CLOSECANDIDATE. A result is read once, results not yet read
// together.
TEST_F(WindowTest, CandidateListAndResultFromTheCompositionSource) {
  // The same list is reported twice on purpose: the first report opens it, and the second counts
  // as a change even with equal contents.
  ASSERT_TRUE(ScriptCandidates(window_, {"\xE5\xA5\xBD", "a"}, 1, 5));  // "好", "a"
  ASSERT_TRUE(ScriptCandidates(window_, {"\xE5\xA5\xBD", "a"}, 1, 5));
  PumpAll();
  // In lParam each bit stands for one candidate list, so 1 means list 0, the index that is read
  // below.
  EXPECT_EQ(g_seen,
            (std::vector<Seen>{{WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1}, {WM_IME_NOTIFY, IMN_CHANGECANDIDATE, 1}}));
  HIMC context = ImmGetContext(window_);
  // clang-format off
  const std::vector<unsigned char> expected = {
      37, 0, 0, 0,  1, 0, 0, 0,  2, 0, 0, 0,  1, 0, 0, 0,   // size, style IME_CAND_READ, count, selection
      0, 0, 0, 0,   5, 0, 0, 0,                             // page start, page size
      32, 0, 0, 0,  35, 0, 0, 0,                            // the offsets
      0x8D, 0x44, 0, 'a', 0};                               // "好", "a"
  // clang-format on
  ASSERT_EQ(ImmGetCandidateListA(context, 0, nullptr, 0), expected.size());
  // Four extra bytes of 0xEE show whether anything is written past the end. The block is 37 bytes:
  // 24 for the fixed fields, 8 for two offsets, 3 for "好" with its terminator and 2 for "a" with
  // its own. The strings therefore start at 32 and 35.
  std::vector<unsigned char> block(expected.size() + 4, 0xEE);
  EXPECT_EQ(ImmGetCandidateListA(context, 0, reinterpret_cast<CANDIDATELIST*>(block.data()), 41), 37u);
  EXPECT_EQ(std::vector<unsigned char>(block.begin(), block.begin() + 37), expected);
  EXPECT_EQ(block[37], 0xEE);
  // One byte too few gives 0 instead of a shortened list.
  EXPECT_EQ(ImmGetCandidateListA(context, 0, reinterpret_cast<CANDIDATELIST*>(block.data()), 36), 0u);
  // There is one list only, so index 1 has nothing to return.
  EXPECT_EQ(ImmGetCandidateListA(context, 1, nullptr, 0), 0u);

  Clear();
  // An empty list is how the source reports that the candidates are gone.
  ASSERT_TRUE(ScriptCandidates(window_, {}, 0, 5));
  // The window procedure does not ask for GCS_RESULTSTR, so both results are still unread after
  // pumping and come joined: two bytes and one make 3.
  ASSERT_TRUE(ScriptImeResult(window_, "\xE5\xA5\xBD"));
  ASSERT_TRUE(ScriptImeResult(window_, "a"));
  PumpAll();
  EXPECT_EQ(g_seen, (std::vector<Seen>{{WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 1},
                                       {WM_IME_COMPOSITION, 0, GCS_RESULTSTR},
                                       {WM_IME_COMPOSITION, 0, GCS_RESULTSTR}}));
  EXPECT_EQ(ImmGetCandidateListA(context, 0, nullptr, 0), 0u);
  char result[8] = {};
  // Asking for the size without a buffer does not use up the result. The call with a buffer does,
  // and after it the size is 0.
  ASSERT_EQ(ImmGetCompositionStringA(context, GCS_RESULTSTR, nullptr, 0), 3);
  ASSERT_EQ(ImmGetCompositionStringA(context, GCS_RESULTSTR, result, sizeof(result)), 3);
  EXPECT_STREQ(result, "\x8D\x44\x61");                                        // "好a"
  EXPECT_EQ(ImmGetCompositionStringA(context, GCS_RESULTSTR, nullptr, 0), 0);  // read once
}

// Where no IBus daemon answers at the address given, the IME stays SDL's
// text input and nothing fails.
TEST_F(WindowTest, WithoutAnAnsweringBusTheImeIsSdlTextInput) {
  ScopedEnvironment address("IBUS_ADDRESS", "unix:path=/nonexistent/karu-no-bus");
  ConnectImeBus();
  // Several rounds go by before the check, so that trouble showing up only while messages are
  // pumped would be noticed too.
  for (int i = 0; i < 10; ++i) PumpAll();
  EXPECT_FALSE(ImeBusConnected());
  HIMC context = ImmGetContext(window_);
  WINNLSEnableIME(window_, TRUE);
  EXPECT_TRUE(SDL_IsTextInputActive());
  EXPECT_TRUE(ImmGetOpenStatus(context));
  // Editing text from SDL still has to reach the window as a composition when no bus is connected.
  ASSERT_TRUE(InjectTextEditing(window_, "\xE3\x81\x8B", 1));  // "か"
  PumpAll();
  EXPECT_EQ(g_composition, "\x82\xA9");
  WINNLSEnableIME(window_, FALSE);
  EXPECT_FALSE(ImmGetOpenStatus(context));
}

TEST_F(WindowTest, FrameDraggedByTheUserComesAsSizingAndTakesTheAdjustedRectangle) {
  // Forces a height of 600 whatever the user drags to, as a program keeping its own proportions
  // would do.
  g_adjustSizing = [](RECT& rect) { rect.bottom = rect.top + 600; };
  ASSERT_TRUE(InjectUserResize(window_, 800, 500));
  PumpAll();
  // Both edges moved from 640 by 480, hence the bottom right corner. The first WM_SIZE has the
  // size the user dragged to, the second the size after the correction from 500 to 600, and the
  // single paint follows both.
  EXPECT_EQ(g_seen, (std::vector<Seen>{{WM_SIZING, WMSZ_BOTTOMRIGHT, 0},
                                       {WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 500)},
                                       {WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600)},
                                       {WM_PAINT, 0, 0}}));
  // The copy was taken before the adjustment, so it still has the dragged height of 500.
  EXPECT_EQ(g_sizingRect.right - g_sizingRect.left, 800);
  EXPECT_EQ(g_sizingRect.bottom - g_sizingRect.top, 500);
  RECT client{};
  GetClientRect(window_, &client);
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);

  // Only the width changed: the right edge. Our own MoveWindow is no drag.
  Clear();
  g_adjustSizing = nullptr;
  // The height is already 600 from the step before, so only the right edge moves. With the old
  // adjustment still set, a different starting height would have changed the edge reported.
  ASSERT_TRUE(InjectUserResize(window_, 900, 600));
  PumpAll();
  ASSERT_FALSE(g_seen.empty());
  EXPECT_EQ(g_seen[0], (Seen{WM_SIZING, WMSZ_RIGHT, 0}));
  Clear();
  MoveWindow(window_, 100, 50, 640, 480, TRUE);
  PumpAll();
  for (const Seen& s : g_seen) EXPECT_NE(s.message, WM_SIZING);
}

// Two exposures are merged into one WM_PAINT. It was caused first but comes last, after the posted
// message and the key.
TEST_F(WindowTest, PaintComesOnceAndAfterEverythingElse) {
  ASSERT_TRUE(InjectExpose(window_));
  ASSERT_TRUE(InjectExpose(window_));
  PostMessageA(window_, WM_USER, 1, 0);
  ASSERT_TRUE(InjectKeyDown(window_, VK_LEFT));
  PumpAll();
  EXPECT_EQ(g_seen, (std::vector<Seen>{{WM_USER, 1, 0}, {WM_KEYDOWN, VK_LEFT, 1}, {WM_PAINT, 0, 0}}));
}

TEST_F(WindowTest, MessagesGoToTheQueueOfTheThreadThatOwnsTheWindow) {
  ASSERT_TRUE(InjectKeyDown(window_, VK_UP));
  PostMessageA(window_, WM_USER, 2, 0);
  std::vector<UINT> otherSaw;
  // The second thread posts to a window it does not own and then empties its own queue. It may
  // find only its own WM_QUIT there, neither the posted message nor the waiting key event.
  std::thread other([&] {
    PostMessageA(window_, WM_USER, 3, 0);  // to the owner
    PostQuitMessage(0);                    // to this thread
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) otherSaw.push_back(message.message);
  });
  // Joining before pumping makes sure message 3 is already in the owner's queue, and that otherSaw
  // is no longer being written when it is read.
  other.join();
  EXPECT_EQ(otherSaw, std::vector<UINT>{WM_QUIT});
  PumpAll();
  // The SDL event waited for the owner's PeekMessageA; posted messages came first.
  EXPECT_EQ(g_seen, (std::vector<Seen>{{WM_USER, 2, 0}, {WM_USER, 3, 0}, {WM_KEYDOWN, VK_UP, 1}}));
}

TEST_F(WindowTest, PeekFiltersByWindowAndRange) {
  PostMessageA(window_, WM_USER, 1, 0);
  PostMessageA(nullptr, WM_USER + 1, 2, 0);  // a thread message
  MSG message;
  // This filter takes messages without a window, so it passes over the WM_USER posted earlier. The
  // second try finds nothing although that message is still queued.
  ASSERT_TRUE(PeekMessageA(&message, HWND_THREAD_MESSAGES, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER + 1u);
  EXPECT_FALSE(PeekMessageA(&message, HWND_THREAD_MESSAGES, 0, 0, PM_REMOVE));
  // WM_USER lies outside the range from WM_KEYDOWN to WM_CHAR. The refused message stays in the
  // queue, and the next call, where 0, 0 means no range, still gets it.
  EXPECT_FALSE(PeekMessageA(&message, window_, WM_KEYDOWN, WM_CHAR, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&message, window_, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.wParam, 1u);
}

TEST_F(WindowTest, CursorPositionIsOnTheScreenAndCountedShowing) {
  // Motion is given relative to the window and GetCursorPos answers for the screen: 100 + 30 and
  // 50 + 40 make 130, 90.
  ASSERT_TRUE(InjectMouseMotion(window_, 30, 40));
  PumpAll();
  POINT at{};
  ASSERT_TRUE(GetCursorPos(&at));
  EXPECT_EQ(at.x, 130);
  EXPECT_EQ(at.y, 90);
  ASSERT_TRUE(SetCursorPos(110, 60));
  ASSERT_TRUE(GetCursorPos(&at));
  EXPECT_EQ(at.x, 110);
  EXPECT_EQ(at.y, 60);

  // ShowCursor keeps a count that starts at 0 and shows the cursor while it is not negative. After
  // two hides, one show only brings it to -1 and the cursor stays hidden; the second brings it
  // back to 0.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  // No cursor shape hides the cursor too, even with the count at 0.
  SetCursor(nullptr);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  SendMessageA(window_, WM_SETCURSOR, 0, 0);  // the default handling puts the arrow back
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(WindowTest, FullScreenFillsTheDesktopAndKeepsItsLogicalSize) {
  const int desktopWidth = GetSystemMetrics(SM_CXSCREEN), desktopHeight = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_GT(desktopWidth, 0);
  // A popup without a caption, kept topmost, is what turns the next SetWindowPos into a switch to
  // full screen.
  SetWindowLongA(window_, GWL_STYLE, static_cast<long>(WS_POPUP | WS_VISIBLE));
  SetWindowLongA(window_, GWL_EXSTYLE, static_cast<long>(WS_EX_TOPMOST));
  // A logical size narrower than the desktop: bars left and right or above and below.
  ASSERT_TRUE(SetWindowPos(window_, HWND_TOPMOST, 0, 0, 800, 480, 0));
  PumpAll();
  ASSERT_FALSE(g_seen.empty());
  // The mode change is reported before anything else, with the colour depth in wParam and the size
  // of the desktop, not the logical 800 by 480, in lParam.
  EXPECT_EQ(g_seen[0], (Seen{WM_DISPLAYCHANGE, 32, MAKELPARAM(desktopWidth, desktopHeight)}));
  RECT client{};
  GetClientRect(window_, &client);
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 480);

  // The desktop's centre is the logical centre.
  ASSERT_TRUE(InjectMouseMotion(window_, desktopWidth / 2, desktopHeight / 2));
  PumpAll();
  POINT at{};
  ASSERT_TRUE(GetCursorPos(&at));
  EXPECT_NEAR(at.x, 400, 1);
  EXPECT_NEAR(at.y, 240, 1);
  ASSERT_TRUE(SetCursorPos(0, 0));
  ASSERT_TRUE(GetCursorPos(&at));
  EXPECT_EQ(at.x, 0);
  EXPECT_EQ(at.y, 0);

  Clear();
  // Both styles go back to their values from SetUp before the window is resized, which leaves full
  // screen again.
  SetWindowLongA(window_, GWL_STYLE, static_cast<long>(kWindowStyle | WS_VISIBLE));
  SetWindowLongA(window_, GWL_EXSTYLE, 0x300);
  ASSERT_TRUE(SetWindowPos(window_, nullptr, 10, 20, 640, 480, 0));
  PumpAll();
  ASSERT_FALSE(g_seen.empty());
  EXPECT_EQ(g_seen[0].message, WM_DISPLAYCHANGE);
  GetClientRect(window_, &client);
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
}

TEST(VirtualKeys, KeysByPosition) {
  // clang-format off
  const std::pair<int, WPARAM> keys[] = {
      {SDL_SCANCODE_A, 'A'},         {SDL_SCANCODE_Z, 'Z'},          {SDL_SCANCODE_0, '0'},
      {SDL_SCANCODE_9, '9'},         {SDL_SCANCODE_F1, VK_F1},       {SDL_SCANCODE_F12, VK_F12},
      {SDL_SCANCODE_KP_0, VK_NUMPAD0}, {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9}, {SDL_SCANCODE_DELETE, VK_DELETE},
      {SDL_SCANCODE_KP_ENTER, VK_RETURN}, {SDL_SCANCODE_INTERNATIONAL3, VK_OEM_5}, {SDL_SCANCODE_UNKNOWN, 0},
  };
  // clang-format on
  for (const auto& [scancode, key] : keys) EXPECT_EQ(VirtualKeyFromScancode(scancode), key) << scancode;
  // The main Return key and the keypad's Enter both map to VK_RETURN, so the way back is ambiguous
  // and has to choose the main key.
  EXPECT_EQ(ScancodeFromVirtualKey(VK_RETURN), SDL_SCANCODE_RETURN);
}

}  // namespace
