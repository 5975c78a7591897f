/*
 * Setting and restoring go through one helper, in which null means removal.
 */
#include "tests/support/environment/scoped_environment.h"

#include <cstdlib>

namespace {

void Put(const std::string& name, const char* value) {
  if (value)
    setenv(name.c_str(), value, 1);
  else
    unsetenv(name.c_str());
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
  // Copied before the change, as setenv may invalidate what getenv returned; an empty value still
  // counts as set.
  if (const char* previous = std::getenv(name)) previous_ = previous;
  Put(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() { Put(name_, previous_ ? previous_->c_str() : nullptr); }
