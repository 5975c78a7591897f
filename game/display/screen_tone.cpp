// The colour tone and the flash over the game screen.
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/display/screen_effects.h"
#include "game/world/world_draw_calls.h"
#include "game/world/world_up_links.h"

#include <algorithm>

namespace {

constexpr int kScreenWidth = 640, kScreenHeight = 480;
constexpr int kBlendAlpha = 1, kBlendAdd = 2;
constexpr int kWhite = 255;

void SetChannels(int16_t (&channels)[3], int32_t red, int32_t green, int32_t blue) {
  channels[0] = static_cast<int16_t>(red);
  channels[1] = static_cast<int16_t>(green);
  channels[2] = static_cast<int16_t>(blue);
}

void ToneOnMap(bool overlay, bool reset) { ApplyScreenTone(*TheMainInterpreter, overlay, reset); }

}  // namespace

void StartScreenToneChange(MainInterpreter& m, int32_t red, int32_t green, int32_t blue, int32_t frames) {
  m.toneRemaining = m.toneTotal = static_cast<int16_t>(frames + 1);
  std::copy(std::begin(m.tone), std::end(m.tone), m.toneStart);
  SetChannels(m.toneTarget, red, green, blue);
}

void StartScreenFlash(MainInterpreter& m, int32_t red, int32_t green, int32_t blue, int32_t frames) {
  m.flashRemaining = m.flashTotal = static_cast<int16_t>(frames + 1);
  SetChannels(m.flashColour, red, green, blue);
}

void UpdateScreenTone(MainInterpreter& m) {
  if (m.toneRemaining >= 0) {
    for (int c = 0; c < 3; ++c) {
      m.tone[c] = static_cast<int16_t>(m.toneTarget[c] + (m.toneStart[c] - m.toneTarget[c]) * m.toneRemaining / m.toneTotal);
    }
    m.toneRemaining = m.toneRemaining == 0 ? int16_t{-1} : static_cast<int16_t>(std::max(m.toneRemaining - FrameStep, 0));
  }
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
    if (tone[0] > 0 && tone[1] > 0 && tone[2] > 0) return;
    const auto dark = [](int channel) { return channel > 0 ? kWhite : kWhite + channel; };
    draw.setBrightColor(dark(tone[0]), dark(tone[1]), dark(tone[2]));
    return;
  }
  draw.setBlendModeAndParam(kBlendAdd, 255);
  draw.setBrightColor(kWhite, kWhite, kWhite);
  if (tone[0] > 0 || tone[1] > 0 || tone[2] > 0) {
    draw.fillBox(0, 0, kScreenWidth, kScreenHeight, std::max<int>(tone[0], 0), std::max<int>(tone[1], 0),
                 std::max<int>(tone[2], 0));
  }
}

void DrawScreenFlash(MainInterpreter& m) {
  if (m.flashRemaining <= 0) return;
  const WorldDrawCalls& draw = WorldDrawSeam.Get();
  draw.setBlendModeAndParam(kBlendAlpha, m.flashRemaining * 255 / m.flashTotal);
  draw.setBrightColor(kWhite, kWhite, kWhite);
  draw.fillBox(0, 0, kScreenWidth, kScreenHeight, m.flashColour[0], m.flashColour[1], m.flashColour[2]);
}

void FillScreenToneLink() {
  MapDrawDisplay links = WorldDrawLinks.Get();
  links.applyScreenTone = ToneOnMap;
  WorldDrawLinks.Set(links);
}
