// The composition source (ime_composition.cpp), video thread: the input
// method's reports stored and posted as WM_IME_* messages. Positions are in
// characters of the UTF-8 text; clause starts need not be sorted.
#pragma once

#include "platform/window/platform_window.h"

#include <string>
#include <string_view>
#include <vector>

void SetComposition(PlatformWindow& window, std::string_view utf8, int cursorCharacters,
                    const std::vector<int>& clauseStartCharacters);
// Also closes the candidate list.
void EndComposition(PlatformWindow& window);
// The result, read once with GCS_RESULTSTR.
void CommitComposition(PlatformWindow& window, std::string_view utf8);
// An empty list closes it.
void SetCandidates(PlatformWindow& window, const std::vector<std::string>& utf8Candidates, int selection, int pageSize);
void CloseCandidates(PlatformWindow& window);
