/*
 * Sends libjpeg's messages to the library log and turns its fatal errors into a long jump to the
 * caller's setjmp.
 */
#include "engine/graphics/images/jpeg_errors.h"

#include "engine/core/library/log.h"

namespace {

void WriteMessageToLog(j_common_ptr info) {
  char text[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, text);
  WriteLogFormat("%s", text);
}

void JumpBack(j_common_ptr info) {
  (*info->err->output_message)(info);
  // libjpeg requires that error_exit does not return, so the jump comes last.
  std::longjmp(reinterpret_cast<JpegErrorJump*>(info->err)->jump, 1);
}

}  // namespace

jpeg_error_mgr* InitJpegErrorJump(JpegErrorJump* errors) {
  jpeg_error_mgr* manager = jpeg_std_error(&errors->manager);
  manager->output_message = WriteMessageToLog;
  manager->error_exit = JumpBack;
  return manager;
}
