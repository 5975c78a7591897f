// The colour tone and the flash over the game screen.
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/display/screen_effects.h"
#include "game/world/drawing/world_draw_calls.h"
#include "game/world/world_up_links.h"

#include <algorithm>

namespace {

constexpr int kScreenWidth = 640, kScreenHeight = 480;
constexpr int kBlendAlpha = 1, kBlendAdd = 2;
constexpr int kWhite = 255;
// Frames are held so that the length, frames + 1, is at least 1 and fits
// the 16-bit field.
constexpr int32_t kMaxEffectFrames = 32766;

int16_t EffectLength(int32_t frames) { return static_cast<int16_t>(std::clamp(frames, 0, kMaxEffectFrames) + 1); }
// A length read from a save may be 0 or below: divide by at least 1.
int Divisor(int16_t length) { return std::max<int>(length, 1); }

void SetChannels(int16_t (&channels)[3], int32_t red, int32_t green, int32_t blue) {
  channels[0] = static_cast<int16_t>(red);
  channels[1] = static_cast<int16_t>(green);
  channels[2] = static_cast<int16_t>(blue);
}

// Looks up the main interpreter at each call, so the link holds no pointer of its own.
void ToneOnMap(bool overlay, bool reset) { ApplyScreenTone(*TheMainInterpreter, overlay, reset); }

}  // namespace

void StartScreenToneChange(MainInterpreter& m, int32_t red, int32_t green, int32_t blue, int32_t frames) {
  m.toneRemaining = m.toneTotal = EffectLength(frames);
  // Starting from the tone of this moment lets a new change take over from a running one without a
  // jump.
  std::copy(std::begin(m.tone), std::end(m.tone), m.toneStart);
  SetChannels(m.toneTarget, red, green, blue);
}

void StartScreenFlash(MainInterpreter& m, int32_t red, int32_t green, int32_t blue, int32_t frames) {
  m.flashRemaining = m.flashTotal = EffectLength(frames);
  SetChannels(m.flashColour, red, green, blue);
}

void UpdateScreenTone(MainInterpreter& m) {
  // From 0 to 100 over 2 frames the length is 3, and with a frame step of 1 the updates give 0,
  // 34, 67 and 100. The tone is worked out before the countdown moves, so the first update still
  // shows the start.
  if (m.toneRemaining >= 0) {
    for (int c = 0; c < 3; ++c) {
      m.tone[c] = static_cast<int16_t>(m.toneTarget[c] +
                                       (m.toneStart[c] - m.toneTarget[c]) * m.toneRemaining / Divisor(m.toneTotal));
    }
    // Held at 0 so that a larger frame step cannot skip the update that lands exactly on the
    // target; after that update -1 ends the change.
    m.toneRemaining =
        m.toneRemaining == 0 ? int16_t{-1} : static_cast<int16_t>(std::max(m.toneRemaining - FrameStep, 0));
  }
  // May pass below 0 with a larger step; DrawScreenFlash treats 0 and below as ended.
  if (m.flashRemaining > 0) m.flashRemaining = static_cast<int16_t>(m.flashRemaining - FrameStep);
}

void ApplyScreenTone(MainInterpreter& m, bool overlay, bool reset) {
  const WorldDrawCalls& draw = WorldDrawSeam.Get();
  if (reset) {
    draw.setBrightColor(kWhite, kWhite, kWhite);
    return;
  }
  const int16_t(&tone)[3] = m.tone;
  if (!overlay) {
    // With three positive channels there is nothing to darken, so the bright colour is left as it
    // is.
    if (tone[0] > 0 && tone[1] > 0 && tone[2] > 0) return;
    // A channel of -100 gives 155; 0 or more gives 255.
    const auto dark = [](int channel) { return channel > 0 ? kWhite : kWhite + channel; };
    draw.setBrightColor(dark(tone[0]), dark(tone[1]), dark(tone[2]));
    return;
  }
  draw.setBlendModeAndParam(kBlendAdd, 255);
  // Back to white first, so the darkening set for the map does not dim the box.
  draw.setBrightColor(kWhite, kWhite, kWhite);
  if (tone[0] > 0 || tone[1] > 0 || tone[2] > 0) {
    // Negative channels count as 0 here: a tone of 80, -40, 0 adds only 80 of red.
    draw.fillBox(0, 0, kScreenWidth, kScreenHeight, std::max<int>(tone[0], 0), std::max<int>(tone[1], 0),
                 std::max<int>(tone[2], 0));
  }
}

void DrawScreenFlash(MainInterpreter& m) {
  if (m.flashRemaining <= 0) return;
  const WorldDrawCalls& draw = WorldDrawSeam.Get();
  // A flash of length 10 is drawn at 255 with 10 left and at 127 with 5 left.
  draw.setBlendModeAndParam(kBlendAlpha, m.flashRemaining * 255 / Divisor(m.flashTotal));
  draw.setBrightColor(kWhite, kWhite, kWhite);
  draw.fillBox(0, 0, kScreenWidth, kScreenHeight, m.flashColour[0], m.flashColour[1], m.flashColour[2]);
}

void FillScreenToneLink() {
  // The links are copied, changed in one member and put back, so the others keep their values.
  MapDrawDisplay links = WorldDrawLinks.Get();
  links.applyScreenTone = ToneOnMap;
  WorldDrawLinks.Set(links);
}
