/*
 * Collects error banner layouts through a hook that captures nothing and so finds its object by
 * the static current_.
 */
#include "tests/support/recording_banner.h"

RecordingBanner* RecordingBanner::current_ = nullptr;

RecordingBanner::RecordingBanner() {
  current_ = this;
  GameUiHooks hooks;
  hooks.showErrorBanner = [](const ErrorBannerLayout& layout) { current_->banners_.push_back(layout); };
  SetGameUiHooks(hooks);
}

RecordingBanner::~RecordingBanner() {
  ResetGameUiHooks();
  current_ = nullptr;
}
