/*
 * Provides a download step that returns at once, doing nothing.
 */
#include "game/data/downloader.h"

void StepDownload() {}
