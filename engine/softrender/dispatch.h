// Turns a draw's resolved case (pixel width, source kind, transparency, blend
// image, bright colour, mode, shortcut) into one Kernel instantiation and
// hands it to a walker, once per draw. A walker is a struct with
//   static constexpr bool kUsesTrans;   // false: the walk never tests pixels
//   template <class K> static void Run(const K&, const Args&);
#pragma once

#include "engine/softrender/kernels.h"

namespace softrender {

// The run-time form of the case that the functions below turn into template arguments. A shortcut
// takes precedence over blend and bright, so op may differ from None only when both are false.
struct Leaf {
  bool wide = false;
  SourceKind kind = SourceKind::Plain;
  bool trans = false;
  bool blend = false;
  bool bright = false;
  int mode = 0;  // 0..4, mode 1 meaning a parameter of 1..254
  Shortcut op = Shortcut::None;
};

// The last step for a draw without a shortcut: the mode becomes a constant of the kernel, so the
// walker's pixel loop need not test it. A mode outside 0 to 4 draws nothing.
template <class Walker, bool Wide, SourceKind Kind, bool Trans, bool Blend, bool Bright, class Args>
void DispatchMode(const Leaf& leaf, const BlendContext& c, const Args& args) {
  switch (leaf.mode) {
    case 0: Walker::Run(Kernel<Wide, Kind, Trans, Blend, Bright, 0>{c}, args); break;
    case 1: Walker::Run(Kernel<Wide, Kind, Trans, Blend, Bright, 1>{c}, args); break;
    case 2: Walker::Run(Kernel<Wide, Kind, Trans, Blend, Bright, 2>{c}, args); break;
    case 3: Walker::Run(Kernel<Wide, Kind, Trans, Blend, Bright, 3>{c}, args); break;
    case 4: Walker::Run(Kernel<Wide, Kind, Trans, Blend, Bright, 4>{c}, args); break;
    default: break;
  }
}

// A shortcut fixes its own mode and has no blend or bright factors, whatever the leaf says. The
// groups must match the selection in ClippedShortcut: a shortcut from another group, such as
// HalfMix for a 16-bit draw, draws nothing instead of falling back to the general kernel.
template <class Walker, bool Wide, SourceKind Kind, bool Trans, class Args>
void DispatchShortcut(const Leaf& leaf, const BlendContext& c, const Args& args) {
  // The generic parameter keeps the kernel's own type, so the walker still sees its constants at
  // compile time.
  auto run = [&](auto kernel) { Walker::Run(kernel, args); };
  if constexpr (Kind == SourceKind::Alpha) {
    if (leaf.op == Shortcut::AlphaCopy) run(Kernel<Wide, Kind, Trans, false, false, 0, Shortcut::AlphaCopy>{c});
  } else if constexpr (Wide) {
    switch (leaf.op) {
      case Shortcut::HalfMix: run(Kernel<Wide, Kind, Trans, false, false, 1, Shortcut::HalfMix>{c}); break;
      case Shortcut::AddNoMerge: run(Kernel<Wide, Kind, Trans, false, false, 2, Shortcut::AddNoMerge>{c}); break;
      case Shortcut::SubSat: run(Kernel<Wide, Kind, Trans, false, false, 3, Shortcut::SubSat>{c}); break;
      case Shortcut::ByteAdd: run(Kernel<Wide, Kind, Trans, false, false, 2, Shortcut::ByteAdd>{c}); break;
      case Shortcut::ByteSub: run(Kernel<Wide, Kind, Trans, false, false, 3, Shortcut::ByteSub>{c}); break;
      default: break;
    }
  } else {
    switch (leaf.op) {
      case Shortcut::HalfMix16: run(Kernel<Wide, Kind, Trans, false, false, 1, Shortcut::HalfMix16>{c}); break;
      case Shortcut::Lerp64: run(Kernel<Wide, Kind, Trans, false, false, 1, Shortcut::Lerp64>{c}); break;
      default: break;
    }
  }
}

// Tests op first. A 32-bit plain draw in mode 2 at 255 without the packed-byte loops arrives with
// AddNoMerge and never reaches DispatchMode.
template <class Walker, bool Wide, SourceKind Kind, bool Trans, class Args>
void DispatchFactors(const Leaf& leaf, const BlendContext& c, const Args& args) {
  if (leaf.op != Shortcut::None) {
    DispatchShortcut<Walker, Wide, Kind, Trans>(leaf, c, args);
  } else if (leaf.blend) {
    if (leaf.bright)
      DispatchMode<Walker, Wide, Kind, Trans, true, true>(leaf, c, args);
    else
      DispatchMode<Walker, Wide, Kind, Trans, true, false>(leaf, c, args);
  } else {
    if (leaf.bright)
      DispatchMode<Walker, Wide, Kind, Trans, false, true>(leaf, c, args);
    else
      DispatchMode<Walker, Wide, Kind, Trans, false, false>(leaf, c, args);
  }
}

template <class Walker, bool Wide, SourceKind Kind, class Args>
void DispatchTrans(const Leaf& leaf, const BlendContext& c, const Args& args) {
  // This must be decided at compile time: RunTableWalk asserts that its kernels have no
  // transparency, so the branch below may not even be instantiated for it. Its draws arrive with
  // trans set and take the last line, the table having done the selection.
  if constexpr (Walker::kUsesTrans) {
    if (leaf.trans) {
      DispatchFactors<Walker, Wide, Kind, true>(leaf, c, args);
      return;
    }
  }
  DispatchFactors<Walker, Wide, Kind, false>(leaf, c, args);
}

template <class Walker, bool Wide, class Args>
void DispatchKind(const Leaf& leaf, const BlendContext& c, const Args& args) {
  switch (leaf.kind) {
    case SourceKind::Plain: DispatchTrans<Walker, Wide, SourceKind::Plain>(leaf, c, args); break;
    case SourceKind::Alpha: DispatchTrans<Walker, Wide, SourceKind::Alpha>(leaf, c, args); break;
    case SourceKind::Palette: DispatchTrans<Walker, Wide, SourceKind::Palette>(leaf, c, args); break;
  }
}

// Entry point; each layer below fixes one more property. A walker that uses transparency gets 2
// widths * 3 kinds * 2 * 4 factor pairs * 5 modes = 240 general kernels, plus the shortcuts, so
// one more mode would add 48.
template <class Walker, class Args>
void Dispatch(const Leaf& leaf, const BlendContext& c, const Args& args) {
  if (leaf.wide)
    DispatchKind<Walker, true>(leaf, c, args);
  else
    DispatchKind<Walker, false>(leaf, c, args);
}

}  // namespace softrender
