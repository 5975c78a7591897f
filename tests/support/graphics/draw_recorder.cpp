/*
 * Puts a recording function in place of each draw call the world makes. Each one appends its
 * arguments to a list shared by the whole file, then forwards to the real function or, when
 * passing on is off, returns 0. The recorder object installs these functions and removes them
 * again, and its query methods read the shared list. Because the list and the flag are shared, use
 * one recorder at a time.
 */
#include "tests/support/graphics/draw_recorder.h"

#include <sstream>

namespace {

// A second recorder would empty the first one's list and replace its pass-on setting.
std::vector<RecordedDrawCall> calls;
bool passOn = true;

int AtPoint(int x, int y, int graph, int transparent) {
  // Recorded before it is forwarded, so the call is listed whatever the real function returns.
  calls.push_back({DrawCallKind::kAtPoint, {x, y, graph, transparent}});
  return passOn ? WorldDrawSeam.Real().drawAtPoint(x, y, graph, transparent) : 0;
}
int Stretched(int x1, int y1, int x2, int y2, int graph, int transparent) {
  calls.push_back({DrawCallKind::kStretched, {x1, y1, x2, y2, graph, transparent}});
  return passOn ? WorldDrawSeam.Real().drawStretched(x1, y1, x2, y2, graph, transparent) : 0;
}
int Part(int x, int y, int sx, int sy, int w, int h, int graph, int transparent, int turn) {
  // The eight slots of args are full, so turn is passed on but not recorded.
  calls.push_back({DrawCallKind::kPart, {x, y, sx, sy, w, h, graph, transparent}});
  return passOn ? WorldDrawSeam.Real().drawPart(x, y, sx, sy, w, h, graph, transparent, turn) : 0;
}
int Rotated(int x, int y, double scale, double angle, int graph, int transparent, int turn) {
  // Scale and angle go to reals in that order, which moves the graph up to args[2].
  calls.push_back({DrawCallKind::kRotated, {x, y, graph, transparent, turn}, {scale, angle}});
  return passOn ? WorldDrawSeam.Real().drawRotated(x, y, scale, angle, graph, transparent, turn) : 0;
}
int Blend(int mode, int param) {
  calls.push_back({DrawCallKind::kBlend, {mode, param}});
  return passOn ? WorldDrawSeam.Real().setBlendModeAndParam(mode, param) : 0;
}
int Bright(int r, int g, int b) {
  calls.push_back({DrawCallKind::kBright, {r, g, b}});
  return passOn ? WorldDrawSeam.Real().setBrightColor(r, g, b) : 0;
}

int FillBox(int x1, int y1, int x2, int y2, int r, int g, int b) {
  calls.push_back({DrawCallKind::kFillBox, {x1, y1, x2, y2, r, g, b}});
  return passOn ? WorldDrawSeam.Real().fillBox(x1, y1, x2, y2, r, g, b) : 0;
}
int BlendGraph(int x, int y, int graph, int transparent, int blendGraph, int border, int range) {
  calls.push_back({DrawCallKind::kBlendGraph, {x, y, graph, transparent, blendGraph, border, range}});
  return passOn ? WorldDrawSeam.Real().drawWithBlendGraph(x, y, graph, transparent, blendGraph, border, range) : 0;
}
int CopyScreen(int x1, int y1, int x2, int y2, int graph, int flag) {
  calls.push_back({DrawCallKind::kCopyScreen, {x1, y1, x2, y2, graph, flag}});
  return passOn ? WorldDrawSeam.Real().copyScreenArea(x1, y1, x2, y2, graph, flag) : 0;
}

}  // namespace

// The index for each kind mirrors the order in which the functions above fill args, so a change
// there has to be made here too. Blend, brightness and box calls have no graph and give -1.
int RecordedDrawCall::graph() const {
  switch (kind) {
    case DrawCallKind::kAtPoint: return args[2];
    case DrawCallKind::kStretched: return args[4];
    case DrawCallKind::kPart: return args[6];
    case DrawCallKind::kRotated: return args[2];
    case DrawCallKind::kBlendGraph: return args[2];
    case DrawCallKind::kCopyScreen: return args[4];
    default: return -1;
  }
}

std::string RecordedDrawCall::Text() const {
  // Joins args[from] up to, but not including, args[n] with commas. For a box, list(7, 4) gives
  // the colour alone, such as "100,0,0".
  auto list = [this](size_t n, size_t from = 0) {
    std::string text;
    for (size_t i = from; i < n; ++i) text += (i > from ? "," : "") + std::to_string(args[i]);
    return text;
  };
  switch (kind) {
    case DrawCallKind::kAtPoint: return "point " + list(2);
    case DrawCallKind::kStretched: return "stretched " + list(4);
    case DrawCallKind::kPart: return "part " + list(6);
    case DrawCallKind::kRotated: {
      std::ostringstream text;
      // A stream prints six significant digits without trailing zeros: 1.5 stays "1.5", where
      // std::to_string would give "1.500000".
      text << "rotated " << list(2) << " x" << reals[0] << " a" << reals[1];
      return text.str();
    }
    case DrawCallKind::kBlend: return "blend " + list(2);
    case DrawCallKind::kBright: return "bright " + list(3);
    case DrawCallKind::kFillBox: return "box " + list(4) + " " + list(7, 4);
    case DrawCallKind::kBlendGraph: return "rule " + list(2) + " border " + list(7, 5);
    case DrawCallKind::kCopyScreen: return "copy " + list(4);
  }
  // Reached just by a value outside the enumeration.
  return "";
}

DrawRecorder::DrawRecorder(bool pass) {
  calls.clear();
  passOn = pass;
  // The list and flag are set before the table is swapped, so the first call recorded already
  // finds them ready.
  override_.emplace(WorldDrawSeam, WorldDrawCalls{
                                       .drawAtPoint = AtPoint,
                                       .drawStretched = Stretched,
                                       .drawPart = Part,
                                       .drawRotated = Rotated,
                                       .setBlendModeAndParam = Blend,
                                       .setBrightColor = Bright,
                                       .fillBox = FillBox,
                                       .drawWithBlendGraph = BlendGraph,
                                       .copyScreenArea = CopyScreen,
                                   });
}

DrawRecorder::~DrawRecorder() {
  // The earlier table comes back first; after that nothing adds to the list being emptied.
  override_.reset();
  calls.clear();
}

// This is the live list, not a copy: later draws extend it and can invalidate iterators, and Clear
// or the recorder's end empties it. Draws() returns a copy.
const std::vector<RecordedDrawCall>& DrawRecorder::Calls() const { return calls; }

std::vector<RecordedDrawCall> DrawRecorder::Draws() const {
  std::vector<RecordedDrawCall> draws;
  // Kinds are left out by name, so a new kind counts as a draw unless it is added here.
  for (const RecordedDrawCall& call : calls)
    if (call.kind != DrawCallKind::kBlend && call.kind != DrawCallKind::kBright &&
        call.kind != DrawCallKind::kCopyScreen)
      draws.push_back(call);
  return draws;
}

void DrawRecorder::Clear() { calls.clear(); }
