#include "engine/graphics/mask_screen.h"

MaskScreenRecord MaskScreen{};

MEMIMG* GetMaskDrawImage() { return &MaskScreen.image; }
