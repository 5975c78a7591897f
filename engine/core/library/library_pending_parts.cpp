/*
 * Reports success without doing anything, so EndLibrary calls it unconditionally.
 */
#include "engine/core/library/library_pending_parts.h"

int ReleaseCurrentMusic() { return 0; }
