/*
 * Supplies a music release step that simply reports success.
 */
#include "engine/core/library_pending_parts.h"

int ReleaseCurrentMusic() { return 0; }
