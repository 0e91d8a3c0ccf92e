// A byte string with a fixed maximum length: assigning a longer value keeps only its first bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torven {

template <std::size_t N>
class BoundedString {
 public:
  static constexpr std::size_t kMax = N;

  BoundedString() = default;
  BoundedString(std::string_view text) : text_(text.substr(0, N)) {}  // NOLINT: implicit by design
  BoundedString& operator=(std::string_view text) {
    text_.assign(text.substr(0, N));
    return *this;
  }

  const std::string& str() const { return text_; }
  operator std::string_view() const { return text_; }  // NOLINT: implicit by design
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  char operator[](std::size_t i) const { return text_[i]; }

  void Clear() { text_.clear(); }

  friend bool operator==(const BoundedString& a, std::string_view b) { return a.text_ == b; }

 private:
  std::string text_;
};

}  // namespace torven
