// Log texts of the Direct3D render-state code (Shift-JIS bytes).
#pragma once
// The byte strings sit beside the texts they spell, as laid out by hand.
// clang-format off

// "ビューポートのセットに失敗しました ErrorCode %x\n"
inline constexpr char kMsgViewportSetFailedCode[] =
    "\x83r\x83\x85\x81[\x83|\x81[\x83g\x82\xCC\x83Z\x83"
    "b\x83g\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD ErrorCode %x\n";
// "ビューポートのセットに失敗しました\n"
inline constexpr char kMsgViewportSetFailed[] =
    "\x83r\x83\x85\x81[\x83|\x81[\x83g\x82\xCC\x83Z\x83"
    "b\x83g\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\n";
// "ビューポートの設定に失敗しました %s"
inline constexpr char kMsgDrawAreaViewportFailed[] =
    "\x83r\x83\x85\x81[\x83|\x81[\x83g\x82\xCC\x90\xDD\x92\xE8\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD %s";
