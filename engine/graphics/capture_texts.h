// Log texts of the capture into texture graphs (Shift-JIS bytes).
#pragma once
// The byte strings sit beside the texts they spell, as laid out by hand.
// clang-format off

// "Error G_D3D_GetDrawScreenGraphFunction1  BltFast ReturnValue:%d"
inline constexpr char kMsgCapture1BltFast[] =
    "Error G_D3D_GetDrawScreenGraphFunction1  BltFast ReturnValue:%d";
// "Error  G_D3D_GetDrawScreenGraphFunction2  ＤＣ取得に失敗しました  GetDC ReturnValue:%d"
inline constexpr char kMsgCapture2SourceDc[] =
    "Error  G_D3D_GetDrawScreenGraphFunction2  \x82" "c\x82" "b\x8E\xE6\x93\xBE\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD  GetDC ReturnValue:%d";
// "Error  G_D3D_GetDrawScreenGraphFunction2 　作業用テクスチャサーフェスのＤＣ取得に失敗しました  GetDC ReturnValue:%d"
inline constexpr char kMsgCapture2PieceDc[] =
    "Error  G_D3D_GetDrawScreenGraphFunction2 \x81@\x8D\xEC\x8B\xC6\x97p\x83" "e\x83N\x83X\x83`\x83\x83\x83T\x81[\x83t\x83" "F\x83X\x82\xCC\x82" "c\x82" "b\x8E\xE6\x93\xBE\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD  GetDC ReturnValue:%d";
// "Error  G_D3D_GetDrawScreenGraphFunction2 　作業用テクスチャサーフェスへのイメージ転送に失敗しました  BitBlt  ErrorCode:%x"
inline constexpr char kMsgCapture2BitBlt[] =
    "Error  G_D3D_GetDrawScreenGraphFunction2 \x81@\x8D\xEC\x8B\xC6\x97p\x83" "e\x83N\x83X\x83`\x83\x83\x83T\x81[\x83t\x83" "F\x83X\x82\xD6\x82\xCC\x83" "C\x83\x81\x81[\x83W\x93]\x91\x97\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD  BitBlt  ErrorCode:%x";
// "Error  G_D3D_GetDrawScreenGraphFunction2 　作業用テクスチャサーフェスのＤＣ解放に失敗しました  ReleaseDC ReturnValue:%d"
inline constexpr char kMsgCapture2ReleaseDc[] =
    "Error  G_D3D_GetDrawScreenGraphFunction2 \x81@\x8D\xEC\x8B\xC6\x97p\x83" "e\x83N\x83X\x83`\x83\x83\x83T\x81[\x83t\x83" "F\x83X\x82\xCC\x82" "c\x82" "b\x89\xF0\x95\xFA\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD  ReleaseDC ReturnValue:%d";
// "Error  G_D3D_GetDrawScreenGraphFunction3 　ＤＣ取得に失敗しました  GetDC  ReturnValue:%d"
inline constexpr char kMsgCapture3SourceDc[] =
    "Error  G_D3D_GetDrawScreenGraphFunction3 \x81@\x82" "c\x82" "b\x8E\xE6\x93\xBE\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD  GetDC  ReturnValue:%d";
// "Error  G_D3D_GetDrawScreenGraphFunction3 　作業用テクスチャサーフェスの作成に失敗しました  CreateSurface  ReturnValue:%d"
inline constexpr char kMsgCapture3CreateSurface[] =
    "Error  G_D3D_GetDrawScreenGraphFunction3 \x81@\x8D\xEC\x8B\xC6\x97p\x83" "e\x83N\x83X\x83`\x83\x83\x83T\x81[\x83t\x83" "F\x83X\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD  CreateSurface  ReturnValue:%d";
// "Error  G_D3D_GetDrawScreenGraphFunction3 　作業用テクスチャサーフェスのＤＣ取得に失敗しました  GetDC  ReturnValue:%d"
inline constexpr char kMsgCapture3WorkDc[] =
    "Error  G_D3D_GetDrawScreenGraphFunction3 \x81@\x8D\xEC\x8B\xC6\x97p\x83" "e\x83N\x83X\x83`\x83\x83\x83T\x81[\x83t\x83" "F\x83X\x82\xCC\x82" "c\x82" "b\x8E\xE6\x93\xBE\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD  GetDC  ReturnValue:%d";
// "Error  G_D3D_GetDrawScreenGraphFunction3 　作業用テクスチャサーフェスへのイメージ転送に失敗しました  BitBlt  ErrorCode:%x"
inline constexpr char kMsgCapture3BitBlt[] =
    "Error  G_D3D_GetDrawScreenGraphFunction3 \x81@\x8D\xEC\x8B\xC6\x97p\x83" "e\x83N\x83X\x83`\x83\x83\x83T\x81[\x83t\x83" "F\x83X\x82\xD6\x82\xCC\x83" "C\x83\x81\x81[\x83W\x93]\x91\x97\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD  BitBlt  ErrorCode:%x";
// "Error  G_D3D_GetDrawScreenGraphFunction3 　作業用テクスチャサーフェスのＤＣ解放に失敗しました  ReleaseDC  ReturnValue:%d"
inline constexpr char kMsgCapture3ReleaseDc[] =
    "Error  G_D3D_GetDrawScreenGraphFunction3 \x81@\x8D\xEC\x8B\xC6\x97p\x83" "e\x83N\x83X\x83`\x83\x83\x83T\x81[\x83t\x83" "F\x83X\x82\xCC\x82" "c\x82" "b\x89\xF0\x95\xFA\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD  ReleaseDC  ReturnValue:%d";
// "Error  G_D3D_GetDrawScreenGraphFunction3 　転送先テクスチャサーフェスのロックに失敗しました  Lock  ReturnValue:%d"
inline constexpr char kMsgCapture3LockTexture[] =
    "Error  G_D3D_GetDrawScreenGraphFunction3 \x81@\x93]\x91\x97\x90\xE6\x83" "e\x83N\x83X\x83`\x83\x83\x83T\x81[\x83t\x83" "F\x83X\x82\xCC\x83\x8D\x83" "b\x83N\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD  Lock  ReturnValue:%d";
// "Error  G_D3D_GetDrawScreenGraphFunction3 　作業用テクスチャサーフェスのロックに失敗しました  Lock  ReturnValue:%d"
inline constexpr char kMsgCapture3LockWork[] =
    "Error  G_D3D_GetDrawScreenGraphFunction3 \x81@\x8D\xEC\x8B\xC6\x97p\x83" "e\x83N\x83X\x83`\x83\x83\x83T\x81[\x83t\x83" "F\x83X\x82\xCC\x83\x8D\x83" "b\x83N\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD  Lock  ReturnValue:%d";
// "Error  G_D3D_GetDrawScreenGraphFunction4 　ＤＣ取得に失敗しました  GetDC  ReturnValue:%d"
inline constexpr char kMsgCapture4SourceDc[] =
    "Error  G_D3D_GetDrawScreenGraphFunction4 \x81@\x82" "c\x82" "b\x8E\xE6\x93\xBE\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD  GetDC  ReturnValue:%d";
// "Error  G_D3D_GetDrawScreenGraphFunction4 　作業用テクスチャサーフェスの作成に失敗しました  CreateSurface  ReturnValue:%d"
inline constexpr char kMsgCapture4CreateSurface[] =
    "Error  G_D3D_GetDrawScreenGraphFunction4 \x81@\x8D\xEC\x8B\xC6\x97p\x83" "e\x83N\x83X\x83`\x83\x83\x83T\x81[\x83t\x83" "F\x83X\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD  CreateSurface  ReturnValue:%d";
// "Error  G_D3D_GetDrawScreenGraphFunction4 　作業用テクスチャサーフェスのＤＣ取得に失敗しました  GetDC  ReturnValue:%d"
inline constexpr char kMsgCapture4WorkDc[] =
    "Error  G_D3D_GetDrawScreenGraphFunction4 \x81@\x8D\xEC\x8B\xC6\x97p\x83" "e\x83N\x83X\x83`\x83\x83\x83T\x81[\x83t\x83" "F\x83X\x82\xCC\x82" "c\x82" "b\x8E\xE6\x93\xBE\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD  GetDC  ReturnValue:%d";
// "Error  G_D3D_GetDrawScreenGraphFunction4 　作業用テクスチャサーフェスへのイメージ転送に失敗しました  BitBlt  ErrorCode:%x"
inline constexpr char kMsgCapture4BitBlt[] =
    "Error  G_D3D_GetDrawScreenGraphFunction4 \x81@\x8D\xEC\x8B\xC6\x97p\x83" "e\x83N\x83X\x83`\x83\x83\x83T\x81[\x83t\x83" "F\x83X\x82\xD6\x82\xCC\x83" "C\x83\x81\x81[\x83W\x93]\x91\x97\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD  BitBlt  ErrorCode:%x";
// "Error  G_D3D_GetDrawScreenGraphFunction4 　作業用テクスチャサーフェスのＤＣ解放に失敗しました  ReleaseDC  ReturnValue:%d"
inline constexpr char kMsgCapture4ReleaseDc[] =
    "Error  G_D3D_GetDrawScreenGraphFunction4 \x81@\x8D\xEC\x8B\xC6\x97p\x83" "e\x83N\x83X\x83`\x83\x83\x83T\x81[\x83t\x83" "F\x83X\x82\xCC\x82" "c\x82" "b\x89\xF0\x95\xFA\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD  ReleaseDC  ReturnValue:%d";
// "hr:%d  W:%d  H:%d  FullMode:%d  Point x:%d y:%d   Rect top:%d bottom:%d left:%d right:%d"
inline constexpr char kMsgCapture4LoadResult[] =
    "hr:%d  W:%d  H:%d  FullMode:%d  Point x:%d y:%d   Rect top:%d bottom:%d left:%d right:%d";
// "AlphaCh:%d  AlphaTest:%d  ColorBitDepth:%d"
inline constexpr char kMsgCapture4LoadFormat[] =
    "AlphaCh:%d  AlphaTest:%d  ColorBitDepth:%d";
// "ScreenColor:%d  SizeX:%d  SizeY:%d  DrawPointX:%d  DrawPointY:%d  WndRect.left:%d  WndRect.top:%d  left:%d  top:%d"
inline constexpr char kMsgCapture4LoadPlace[] =
    "ScreenColor:%d  SizeX:%d  SizeY:%d  DrawPointX:%d  DrawPointY:%d  WndRect.left:%d  WndRect.top:%d  left:%d  top:%d";
// "Error  G_D3D_GetDrawScreenGraphFunction5 　作業用テクスチャサーフェスのロックに失敗しました  Lock  ReturnValue:%d"
inline constexpr char kMsgCapture5LockWork[] =
    "Error  G_D3D_GetDrawScreenGraphFunction5 \x81@\x8D\xEC\x8B\xC6\x97p\x83" "e\x83N\x83X\x83`\x83\x83\x83T\x81[\x83t\x83" "F\x83X\x82\xCC\x83\x8D\x83" "b\x83N\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD  Lock  ReturnValue:%d";
// "Error  G_D3D_GetDrawScreenGraphFunction5 　転送先テクスチャサーフェスのロックに失敗しました  Lock  ReturnValue:%d\n"
inline constexpr char kMsgCapture5LockTexture[] =
    "Error  G_D3D_GetDrawScreenGraphFunction5 \x81@\x93]\x91\x97\x90\xE6\x83" "e\x83N\x83X\x83`\x83\x83\x83T\x81[\x83t\x83" "F\x83X\x82\xCC\x83\x8D\x83" "b\x83N\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD  Lock  ReturnValue:%d\n";
