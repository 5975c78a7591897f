// The error banner drawn over the game screen: the translucent box, each
// line in white centred in its font size, the frame presented, then a wait
// for a key; the default font goes back to the message size (system
// variable 8). The start-up hands it to the banner's hooks once the library
// runs. It draws through the game's draw links.
#pragma once

struct ErrorBannerLayout;

void DrawErrorBannerOnScreen(const ErrorBannerLayout& layout);
