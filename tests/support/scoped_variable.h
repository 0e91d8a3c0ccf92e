// An environment variable set or unset for the life of an object, for tests whose program or
// library reads it (the CUPS server, the paper size).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace torven::testing {

class ScopedVariable {
 public:
  // Sets name to value; a failure fails the test.
  ScopedVariable(const char* name, const std::string& value) : name_(name), old_(ValueOf(name)) {
    EXPECT_EQ(setenv(name, value.c_str(), 1), 0) << name;
  }
  // Unsets name; a failure fails the test.
  explicit ScopedVariable(const char* name) : name_(name), old_(ValueOf(name)) {
    EXPECT_EQ(unsetenv(name), 0) << name;
  }
  // Puts the old value back, or unsets the variable when it had none.
  ~ScopedVariable() {
    int restored = old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_);
    EXPECT_EQ(restored, 0) << name_;
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  static std::optional<std::string> ValueOf(const char* name) {
    const char* value = getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  }

  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace torven::testing
