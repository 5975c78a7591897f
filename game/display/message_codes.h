// Backslash codes in texts the game author typed (messages, choices, string
// pictures, text arguments of commands): variable codes are replaced by
// the values they name, formatting codes by the internal form
// (message_code_form.h) that the text renderer reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct VariableStore;

// The running interpreter's ids that self-variable codes refer to.
struct MessageCodeContext {
  int32_t eventId = 0;   // its map event
  int32_t commonId = 0;  // its common event
  int32_t mapId = -1;    // its map
};

struct MessageExpansion {
  // Only the variable codes: formatting codes stay as typed.
  bool variablesOnly = false;
  // The text is wrapped as prefix + text + suffix before any code is read.
  bool addAffixes = false;
  std::string prefix{}, suffix{};
  // A first line "@" + number is taken off and its number written to
  // system variable 0.
  bool takeNumberLine = false;
};

// One call replaces at most kMaxVariableExpansions variable codes and
// grows the text by insertions to at most kMaxExpandedLength bytes: a
// variable whose text holds its own code again would otherwise expand
// without end. Codes past either bound stay as typed.
inline constexpr int kMaxVariableExpansions = 10000;
inline constexpr size_t kMaxExpandedLength = 1 << 20;

// The text in the internal form (or, with variablesOnly, with its variable
// codes replaced). Broken codes are converted anyway, each exactly once;
// the first banner of a text shows, those after it in the same text do not.
std::string ExpandMessageCodes(VariableStore& store, std::string text, const MessageCodeContext& context,
                               const MessageExpansion& options = {});

// Whether the text surely expands to itself with no options, told in one
// pass: it holds no "<" and no carriage return, and a backslash only as
// the trail byte of a double-byte character, starting no variable code.
// Such a text needs no expansion.
bool ExpandsToItself(std::string_view text);
// Lets tests run the check without AVX2 on a processor with it (allowed =
// false) and switch back. Allowed by default.
void AllowExpandsToItselfAvx2(bool allowed);

// The parameterless internal codes written back as their backslash forms
// ("\\", "\E", "\N", "\>", "\<", "\.", "\!", "\^"); codes with parameters
// stay as they are.
std::string EscapeMessageCodes(const std::string& text);
