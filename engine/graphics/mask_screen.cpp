/*
 * Holds the one mask record, zeroed, so its surface starts null.
 */
#include "engine/graphics/mask_screen.h"

MaskScreenRecord MaskScreen{};
