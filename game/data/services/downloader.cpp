#include "game/data/services/downloader.h"

void StepDownload() {}
