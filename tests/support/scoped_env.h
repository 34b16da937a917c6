// An environment variable set (or unset) for the length of one test, then
// put back as it was.
#pragma once

#include <cstdlib>
#include <string>

struct ScopedEnv {
  /// value nullptr unsets the variable.
  ScopedEnv(std::string name, const char* value) : name(std::move(name)) {
    if (const char* old = std::getenv(this->name.c_str())) {
      saved = old;
      had = true;
    }
    if (value)
      setenv(this->name.c_str(), value, 1);
    else
      unsetenv(this->name.c_str());
  }
  ~ScopedEnv() {
    if (had)
      setenv(name.c_str(), saved.c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  std::string name;
  std::string saved;
  bool had = false;
};
