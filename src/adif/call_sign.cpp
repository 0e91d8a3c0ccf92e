// The shape every call sign has: a prefix, a digit, a suffix that ends in a letter; a portable
// marker, a call area or a second prefix may stand beside it between slashes.
#include "adif/call_sign.h"

#include <algorithm>
#include <vector>

namespace torven::adif {

namespace {

constexpr char kPartSeparator = '/';

bool IsLetter(char c) {
  return c >= 'A' && c <= 'Z';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A prefix before its last digit and a letter after it.
bool IsMainPart(std::string_view part) {
  std::size_t lastDigit = part.find_last_of("0123456789");
  return lastDigit != std::string_view::npos && lastDigit > 0 && lastDigit + 1 < part.size();
}

}  // namespace

bool IsCallSign(std::string_view call) {
  if (!std::all_of(call.begin(), call.end(),
                   [](char c) { return IsLetter(c) || IsDigit(c) || c == kPartSeparator; }))
    return false;
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    std::size_t to = call.find(kPartSeparator, from);
    parts.push_back(call.substr(from, to == std::string_view::npos ? to : to - from));
    if (parts.back().empty()) return false;
    if (to == std::string_view::npos) break;
    from = to + 1;
  }
  std::size_t longest = 0;
  for (std::string_view part : parts) longest = std::max(longest, part.size());
  return std::any_of(parts.begin(), parts.end(), [&](std::string_view part) {
    return part.size() == longest && IsMainPart(part);
  });
}

}  // namespace torven::adif
