// Whether a log's call is a call sign at all, so that no card goes to "W", "Q" or "DL2".
#pragma once

#include <string_view>

namespace torven::adif {

/// Whether call, as a label shows it (upper case), is a call sign: letters A-Z, digits and
/// slashes only, no part between slashes empty, and its main part, the longest between slashes
/// (any of them where several are as long), holds a digit after its first character with a
/// letter after its last digit: DL1AB, 4U1A, W1AW/P, DL/W1AW, W1AW/7 and VP2E/K1ABC are calls;
/// W, Q, DL2, 1AB and DL2/P are not. Its length is not judged here.
bool IsCallSign(std::string_view call);

}  // namespace torven::adif
