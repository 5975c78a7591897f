// Installs a recording error banner for the lifetime of the object: every
// banner the game shows is kept with its layout and returns at once.
#pragma once

#include "game/data/screen/error_banner.h"

#include <optional>
#include <vector>

class RecordingBanner {
public:
  RecordingBanner();
  ~RecordingBanner();  // puts back the banner in force before
  RecordingBanner(const RecordingBanner&) = delete;
  RecordingBanner& operator=(const RecordingBanner&) = delete;

  const std::vector<ErrorBannerLayout>& Banners() const { return banners_; }

private:
  static RecordingBanner* current_;
  std::vector<ErrorBannerLayout> banners_;
  std::optional<Seam<ErrorBannerShow>::Override> override_;
};
