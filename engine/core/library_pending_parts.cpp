#include "engine/core/library_pending_parts.h"

int ClearHttpTransferTable() { return 0; }
int DeleteAllHttpTransfers() { return 0; }
int EndNetwork() { return 0; }

int ReleaseCurrentMusic() { return 0; }
