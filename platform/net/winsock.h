// Types and constants of the socket stand-in: our own definitions of the
// names the engine's network layer was designed against. The layer never
// opens a socket in this player, so the stand-in holds no calls, only what
// the layer's records name.
#pragma once

#include <cstdint>

using SOCKET = uintptr_t;
constexpr SOCKET INVALID_SOCKET = ~SOCKET{0};
