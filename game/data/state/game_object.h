// One game-wide object (the variable store, the databases, the hero, ...).
// It exists from Build to TearDown, which only the game-state routine
// (game/core/game_state.h) calls, all objects in one fixed order: no object
// is made by a static constructor that might read another one first.
// Reaching an object that does not exist is a fault of that order; it ends
// the process with a message naming the object instead of reading a
// half-built one.
#pragma once

#include <optional>
#include <utility>

[[noreturn]] void ReportMissingGameObject(const char* name);

template <typename T>
class GameObject {
public:
  explicit constexpr GameObject(const char* name) : name_(name) {}
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  template <typename... Args>
  T& Build(Args&&... args) {
    return object_.emplace(std::forward<Args>(args)...);
  }
  void TearDown() { object_.reset(); }
  bool IsBuilt() const { return object_.has_value(); }

  T& operator*() { return Get(); }
  T* operator->() { return &Get(); }

private:
  T& Get() {
    if (!object_) ReportMissingGameObject(name_);
    return *object_;
  }

  const char* name_;
  std::optional<T> object_;
};
