// An owning reference to a reference-counted stand-in object (the display
// object, surfaces, clippers, palettes): it holds one reference and gives it
// back with Release() when it is reset, replaced, moved over or destroyed.
// Move-only, so every reference has exactly one owner and no exit path has
// to release it by hand.
#pragma once

#include <cstddef>
#include <utility>

template <typename T>
class OwnedRef {
public:
  OwnedRef() = default;
  OwnedRef(std::nullptr_t) {}
  // Takes over a reference the caller holds (what a creating call returned).
  explicit OwnedRef(T* adopted) : object_(adopted) {}
  OwnedRef(const OwnedRef&) = delete;
  OwnedRef& operator=(const OwnedRef&) = delete;
  OwnedRef(OwnedRef&& other) noexcept : object_(other.Detach()) {}
  OwnedRef& operator=(OwnedRef&& other) noexcept {
    if (this != &other) Reset(other.Detach());
    return *this;
  }
  ~OwnedRef() { Reset(); }

  // A second reference to an object someone else owns (AddRef).
  static OwnedRef Share(T* object) {
    if (object) object->AddRef();
    return OwnedRef(object);
  }

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // Gives the held reference back and takes over adopted (none by default).
  void Reset(T* adopted = nullptr) {
    T* old = std::exchange(object_, adopted);
    if (old) old->Release();
  }
  // Hands the reference to the caller, who then owns it.
  T* Detach() { return std::exchange(object_, nullptr); }
  // The out-parameter of a creating or fetching call: the held reference is
  // given back first, then the call's reference is owned here.
  T** Receive() {
    Reset();
    return &object_;
  }

  friend bool operator==(const OwnedRef& ref, std::nullptr_t) { return ref.object_ == nullptr; }
  friend bool operator==(const OwnedRef& ref, const T* object) { return ref.object_ == object; }

private:
  T* object_ = nullptr;
};
