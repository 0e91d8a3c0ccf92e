// Numbers typed on the command line or written in a file: the whole text is the number.
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <type_traits>

namespace torven {

/// The number that the whole of text spells, in the program's own notation whatever the locale;
/// nullopt for anything more or less, and for an infinity or NaN, which no setting can take.
template <typename Number>
std::optional<Number> NumberFromText(std::string_view text) {
  Number value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  if constexpr (std::is_floating_point_v<Number>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

}  // namespace torven
