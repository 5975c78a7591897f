// libjpeg's standard error manager with its messages written to the library
// log and its fatal errors jumping back to the caller instead of ending the
// program.
#pragma once

#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

#include <jerror.h>  // its macros reach into jpeglib.h's structures

#include <csetjmp>

struct JpegErrorJump {
  jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is ours too
  std::jmp_buf jump;
};

// Sets up the manager; after an error libjpeg long-jumps to `jump`, which
// the caller must have set with setjmp before any libjpeg call.
jpeg_error_mgr* InitJpegErrorJump(JpegErrorJump* errors);
