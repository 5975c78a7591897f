// The library's end request cleared for the guard's lifetime and put back
// after: an end requested by an earlier start of the library in the same
// process would drop every Direct3D batch of a test that starts a device.
#pragma once

#include "engine/core/library/system_record.h"

class ClearedEndRequest {
public:
  ClearedEndRequest() : saved_(GetSystemRecord().window.endRequest) { GetSystemRecord().window.endRequest = 0; }
  ~ClearedEndRequest() { GetSystemRecord().window.endRequest = saved_; }
  ClearedEndRequest(const ClearedEndRequest&) = delete;
  ClearedEndRequest& operator=(const ClearedEndRequest&) = delete;

private:
  int saved_;
};
