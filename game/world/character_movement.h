// How characters move and animate.
#pragma once

struct Character;

// Back to the rest pattern when patterns animate; timer and remembered
// direction cleared.
void ResetCharacterAnimation(Character& character);
