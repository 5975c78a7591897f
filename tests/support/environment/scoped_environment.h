// Sets an environment variable (or, with a null value, removes it) for the
// life of the object, then puts back what was there before, so that a test
// leaves the process environment as it found it.
#pragma once

#include <optional>
#include <string>

class ScopedEnvironment {
public:
  ScopedEnvironment(const char* name, const char* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
  std::string name_;
  std::optional<std::string> previous_;
};
