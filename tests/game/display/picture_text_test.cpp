// A string picture: its text measured as its size, typed on by the
// updates, and drawn at its place with the picture's zooms as the glyphs'
// scales.
#include "game/display/display_objects.h"
#include "game/display/picture_list.h"
#include "game/display/picture_operations.h"
#include "tests/game/display/text_fixture.h"

namespace {

class PictureText : public TextTest {};

TEST_F(PictureText, TheTextIsDrawnAtThePicturesPlaceAndZooms) {
  PictureList& list = *ThePictureList;
  PictureValues v;
  v.x = 100;
  v.y = 50;
  v.anchor = 1;
  v.zoomX = 200;
  v.zoomY = 50;
  ShowStringPicture(list, 7, "AB", v);
  const Picture& p = *FindPicture(list, 7);
  // 'A' is as wide as the font is high (20), 'B' 0.6 of it.
  EXPECT_EQ(GetPictureInfo(list, 7, 2), 32);
  EXPECT_GT(GetPictureInfo(list, 7, 3), 0);
  UpdatePictures(list);
  recorder_.Clear();
  DrawPictureLayer(list, 0);
  ASSERT_EQ(recorder_.glyphs.size(), 2u);
  const GlyphDraw& a = recorder_.glyphs[0];
  // The centre anchor at zoom 200 x 50: the corner half the zoomed size up
  // and left of (100, 50).
  EXPECT_EQ(a.x, 100 - 32);
  EXPECT_EQ(p.textState.originY, 50 - p.cellHeight / 4);
  EXPECT_DOUBLE_EQ(a.scaleX, 2.0);
  EXPECT_DOUBLE_EQ(a.scaleY, 0.5);
  EXPECT_EQ(recorder_.glyphs[1].text, "B");
}

}  // namespace
