// The program's version, as the title panel and the farewell show it.
#pragma once

namespace torven {

inline constexpr char kVersion[] = "2.1";

}  // namespace torven
