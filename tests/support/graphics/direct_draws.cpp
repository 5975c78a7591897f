/*
 * Resolves every recorded call to its source image once, in the constructor, and keeps the calls
 * in order. Replay then does no graph lookup: it walks the list, sets the blend and brightness
 * where they were recorded and blits the sources onto the target, so it can be run repeatedly.
 */
#include "tests/support/graphics/direct_draws.h"

#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/graphs/memimg.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "engine/graphics/surfaces/surface_draw.h"
#include "engine/softrender/softrender.h"

namespace {

// The memory image a software-mode draw of the graph reads.
const MEMIMG* SourceOf(int graph, std::deque<MEMIMG>& views) {
  // Any missing link (graph, piece, image or pixels) gives null, and Replay skips that draw. Just
  // the first piece of a graph is looked at.
  const GraphRecord* record = LookupGraph(graph);
  if (record == nullptr) return nullptr;
  const Surface2DRecord* piece = LookupSurface2D(record->pieces[0]);
  ImageRecord* image = piece != nullptr ? LookupImageRecord(piece->image) : nullptr;
  if (image == nullptr || !HasMemImgPixels(image->softImage)) return nullptr;
  // A deque leaves its elements in place as it grows, so the pointers kept in calls_ stay valid; a
  // vector could move them.
  return PieceSoftImage(*piece, *image, &views.emplace_back());
}

}  // namespace

DirectDraws::DirectDraws(const std::vector<RecordedDrawCall>& calls) {
  for (const RecordedDrawCall& call : calls) {
    Call direct{call};
    if (call.kind == DrawCallKind::kPart) {
      const MEMIMG* whole = SourceOf(call.graph(), views_);
      if (whole) {
        // The source rectangle is cut out here, so Replay needs just the target position.
        direct.source =
            InitMemImgView(&views_.emplace_back(), *whole, call.args[2], call.args[3], call.args[4], call.args[5]);
      }
    } else if (call.graph() != -1) {
      direct.source = SourceOf(call.graph(), views_);
    }
    // Blend, brightness and box calls name no graph and add nothing; a draw whose image was not
    // found still counts.
    draws_ += call.graph() != -1;
    calls_.push_back(direct);
  }
}

void DirectDraws::Replay(MEMIMG* target) const {
  for (const Call& c : calls_) {
    const auto& a = c.call.args;
    switch (c.call.kind) {
      case DrawCallKind::kBlend: SetBlendModeAndParam(a[0], a[1]); break;
      case DrawCallKind::kBright: SetBrightColor(a[0], a[1], a[2]); break;
      case DrawCallKind::kAtPoint:
        if (c.source) BlitSoftImage(target, c.source, a[0], a[1], a[3], nullptr);
        break;
      case DrawCallKind::kStretched: {
        const int32_t corners[4] = {a[0], a[1], a[2], a[3]};
        if (c.source) BlitSoftImageScaled(target, c.source, corners, a[5], nullptr);
        break;
      }
      case DrawCallKind::kPart:
        if (c.source) BlitSoftImage(target, c.source, a[0], a[1], a[7], nullptr);
        break;
      case DrawCallKind::kRotated:
        // As the library's front end: the centre as is, angle and scale as floats.
        if (c.source) {
          // The blit takes the angle before the scale, while reals holds the scale first, hence
          // the swapped indices.
          BlitSoftImageRotated(target, c.source, a[0], a[1], static_cast<float>(c.call.reals[1]),
                               static_cast<float>(c.call.reals[0]), a[3], a[4], nullptr);
        }
        break;
      case DrawCallKind::kFillBox:
      case DrawCallKind::kBlendGraph:
      case DrawCallKind::kCopyScreen:
        // The screen's effects over the frame have no direct blit here: the
        // frames replayed are the map's and the pictures'.
        break;
    }
  }
}
