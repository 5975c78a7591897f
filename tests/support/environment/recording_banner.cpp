/*
 * The replaced function has no context argument, so it finds its recorder through a static
 * pointer; only one recorder may live at a time.
 */
#include "tests/support/environment/recording_banner.h"

RecordingBanner* RecordingBanner::current_ = nullptr;

RecordingBanner::RecordingBanner() {
  current_ = this;
  override_.emplace(ErrorBannerSeam, ErrorBannerShow{.showErrorBanner = [](const ErrorBannerLayout& layout) {
                      current_->banners_.push_back(layout);
                    }});
}

RecordingBanner::~RecordingBanner() {
  override_.reset();
  current_ = nullptr;
}
