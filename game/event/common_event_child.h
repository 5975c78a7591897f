// A called event runs in a child of its caller: the caller's only child,
// which holds the caller until its list ends. The call command and the
// scenario scripts' calls begin common events this way.
#pragma once

#include "game/data/state/event_interpreter.h"

#include <cstdint>

// "【テストプレイ専用エラー】": line 1 of the checks made in test play only.
inline constexpr char kTestPlayError[] =
    "\x81y\x83"
    "e\x83X\x83g\x83v\x83\x8C\x83"
    "C\x90\xEA\x97p\x83G\x83\x89\x81[\x81z";
// "存在しないコモンEv%dを呼び出そうとしました"
inline constexpr char kNoCommonEventFormat[] =
    "\x91\xB6\x8D\xDD\x82\xB5\x82\xC8\x82\xA2\x83R\x83\x82\x83\x93"
    "Ev%d\x82\xF0\x8C\xC4\x82\xD1\x8Fo\x82\xBB\x82\xA4"
    "\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";

// True when id numbers one of the game's common events.
bool CommonEventExists(int32_t id);

// Replaces the parent's children by one fresh interpreter at the parent's
// depth + 1. Deeper than 100 ends the process (exit code 1) after the place
// in the event code is logged.
EventInterpreter& NewChildInterpreter(EventInterpreter& parent);

// Begins common event id (which must exist) on the interpreter, its list
// run in place, in the name of map event mapEventId.
void BeginCommonEvent(EventInterpreter& interpreter, int32_t id, int32_t mapEventId);
