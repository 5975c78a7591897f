#include "tests/support/servers/download_environment.h"

namespace {

// Every variable through which the environment names a proxy, or the hosts
// it bypasses.
const char* const kProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                       "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

}  // namespace

DownloadEnvironment::DownloadEnvironment() : settings_(InternetSettingsSeam.Get()) {
  for (const char* name : kProxyVariables) variables_.push_back(std::make_unique<ScopedEnvironment>(name, nullptr));
}

DownloadEnvironment::~DownloadEnvironment() {
  override_.reset();
  // Put back in the reverse order, so that a variable set twice ends as it began.
  while (!variables_.empty()) variables_.pop_back();
}

void DownloadEnvironment::SetVariable(const char* name, const std::string& value) {
  variables_.push_back(std::make_unique<ScopedEnvironment>(name, value.c_str()));
}

void DownloadEnvironment::SetTimeouts(uint32_t headerMs, uint32_t idleMs) {
  settings_.headerTimeoutMs = headerMs;
  settings_.idleTimeoutMs = idleMs;
  Apply();
}

void DownloadEnvironment::Trust(const std::string& pemPath) {
  trusted_ = pemPath;
  settings_.trustedCertificates = trusted_.c_str();
  Apply();
}

void DownloadEnvironment::Apply() {
  override_.reset();
  override_.emplace(InternetSettingsSeam, settings_);
}
