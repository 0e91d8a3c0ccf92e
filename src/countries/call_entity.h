// The entity a call-sign belongs to: looked up in the country file, or, without one, guessed from
// the call's prefix.
#pragma once

#include <string>
#include <string_view>

#include "countries/country_file.h"

namespace torven::countries {

/// The part of a call that tells its entity, upper case: the call itself, or of a slashed call
/// the shorter part ("VP2E/W1ABC" -> "VP2E", "W1ABC/KH6" -> "KH6"), a lone digit after it
/// naming the call area ("W1ABC/6" -> "W6"), the portable suffixes (/P /M /MM /AM /QRP /A /LH)
/// ignored.
std::string PrefixPart(std::string_view call);

/// The DXCC entity of call in file: the entity it is listed for as a whole call (as given, then
/// without its portable suffixes), else that of the longest prefix of its PrefixPart; an entity
/// that is no DXCC entity (Sicily, Shetland) gives way to the DXCC entity it lies in. nullptr when
/// the file names none.
const CountryEntity* EntityOfCall(const CountryFile& file, std::string_view call);

/// The entity's name by the prefix rule: PrefixPart up to its first digit after the first
/// character ("DL1ABC" -> "DL", "2E0ABC" -> "2E", "W1ABC/KH6" -> "KH").
std::string PrefixRuleEntity(std::string_view call);

/// The name the bureau knows an entity by, its primary prefix: that of EntityOfCall in file when
/// there is one, else PrefixRuleEntity; file may be nullptr.
std::string EntityName(const CountryFile* file, std::string_view call);

}  // namespace torven::countries
