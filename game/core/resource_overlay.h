// The test play's overlay of what the game holds loaded, drawn over the
// frame while F8 is held: the counts of pictures shown, picture images
// loaded and sounds cached; the picture images' files and the cached
// sounds' files down the left; the graphic cache's files from x 320; the
// numbers of the pictures shown from y 240.
#pragma once

// Draws the overlay in the default font at size 3, one text a 16-pixel
// line, in white with the picture files' heading in (255, 120, 120); the
// pictures' numbers eight a line, 80 pixels apart. The default font is left
// at size 3: the caller puts the text size back.
void DrawResourceOverlay();
