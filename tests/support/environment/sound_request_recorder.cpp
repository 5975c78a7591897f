/*
 * Turns each of three kinds of sound request into an entry of one list, so a test can check their
 * order across kinds. The functions carry no context and find the recorder through a static
 * pointer, which allows one recorder at a time.
 */
#include "tests/support/environment/sound_request_recorder.h"

SoundRequestRecorder* SoundRequestRecorder::current_ = nullptr;

SoundRequestRecorder::SoundRequestRecorder() {
  current_ = this;
  override_.emplace(SoundRequestSeam,
                    SoundRequests{
                        .playGameSound =
                            [](int32_t kind, int32_t number, int32_t ticks, int32_t startMs) {
                              current_->requests_.push_back({SoundEntry::kPlay, kind, number, ticks, startMs});
                            },
                        .soundControl =
                            [](int32_t kind, int32_t number) {
                              // Ticks and start stay 0 here, so an expected load compares equal
                              // without naming them.
                              current_->requests_.push_back({SoundEntry::kLoad, kind, number});
                            },
                        .releaseCachedSound =
                            [](int32_t kind, int32_t number) {
                              current_->requests_.push_back({SoundEntry::kRelease, kind, number});
                              return false;
                            },
                    });
}

SoundRequestRecorder::~SoundRequestRecorder() {
  // The functions use current_ unchecked, so they are taken out before it becomes null.
  override_.reset();
  current_ = nullptr;
}
