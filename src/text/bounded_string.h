// A byte string with a fixed maximum length: assigning a longer value keeps only its first bytes.
#pragma once

#include <algorithm>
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
  // Inserts ch before index pos (clamped to the end); nothing happens when the string is full.
  void Insert(std::size_t pos, char ch) {
    if (text_.size() < N) text_.insert(text_.begin() + std::min(pos, text_.size()), ch);
  }
  // Removes the byte at index pos; nothing happens beyond the end.
  void Erase(std::size_t pos) {
    if (pos < text_.size()) text_.erase(pos, 1);
  }
  void PopBack() {
    if (!text_.empty()) text_.pop_back();
  }

  friend bool operator==(const BoundedString& a, std::string_view b) { return a.text_ == b; }

 private:
  std::string text_;
};

}  // namespace torven
