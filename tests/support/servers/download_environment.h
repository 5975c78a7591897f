// What a download test runs in: the proxy variables of this process cleared
// (the machine's never apply), the ones the test names set, and the
// internet settings a test gives (short time-outs, its own certificate),
// all put back at the end.
#pragma once

#include "platform/net/wininet.h"
#include "tests/support/environment/scoped_environment.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class DownloadEnvironment {
public:
  DownloadEnvironment();
  ~DownloadEnvironment();

  // Sets a variable of the process environment until the end of the test.
  void SetVariable(const char* name, const std::string& value);
  // The time-outs of connecting and of the body, in real milliseconds.
  void SetTimeouts(uint32_t headerMs, uint32_t idleMs);
  // Trusts the certificates of the PEM file in place of the system's.
  void Trust(const std::string& pemPath);

private:
  void Apply();

  std::vector<std::unique_ptr<ScopedEnvironment>> variables_;
  InternetSettings settings_;
  std::string trusted_;
  std::optional<Seam<InternetSettings>::Override> override_;
};
