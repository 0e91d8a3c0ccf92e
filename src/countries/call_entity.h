// The entity a call-sign belongs to: looked up in the country file, or, without one, guessed from
// the call's prefix; and its call area, for the bureau's order within an entity.
#pragma once

#include <string>
#include <string_view>

#include "countries/country_file.h"

namespace torven::countries {

/// The part of a call that tells its entity, upper case: the call itself, or of a slashed call
/// the shortest part that is formed as a prefix ("VP2E/W1ABC" -> "VP2E", "W1ABC/KH6" -> "KH6"),
/// a lone digit after it moving the call area ("W1ABC/6" -> "W6ABC"); the portable suffixes
/// (/P /M /MM /AM /QRP /QRPP /A /B /AE /AG /LH) and parts that are no prefix
/// ("IZ5ILU/90MW" -> "IZ5ILU") are left aside.
std::string PrefixPart(std::string_view call);

/// The call area of a call, the digit of its PrefixPart after the first character ('1' for
/// "W1AW" and "VP2E/W1ABC" alike '2', '6' for "W1ABC/6"); '\0' for none ("F/ON4XYZ").
char CallArea(std::string_view call);

/// The DXCC entity of entity's bureau: entity itself when DXCC counts it; for one it does not,
/// the entity a small table names (the Vienna International Centre's bureau is Austria's), else
/// the DXCC entity its primary prefix lies in (Sicily's is Italy); nullptr when there is none.
const CountryEntity* BureauEntity(const CountryFile& file, const CountryEntity& entity);

/// The entity of call in file whose bureau takes its cards: that it is listed for as a whole call
/// (as given, then without its portable suffixes), else that of the longest prefix of its
/// PrefixPart (KG4 and two letters is Guantanamo Bay, any other KG4 call the US), else of its
/// home call; through BureauEntity, always a DXCC entity. nullptr when the file names none.
const CountryEntity* EntityOfCall(const CountryFile& file, std::string_view call);

/// The entity's name by the prefix rule: PrefixPart up to its first digit after the first
/// character ("DL1ABC" -> "DL", "2E0ABC" -> "2E", "W1ABC/KH6" -> "KH").
std::string PrefixRuleEntity(std::string_view call);

/// The name the bureau knows an entity by, its primary prefix: that of EntityOfCall in file when
/// there is one, else PrefixRuleEntity; file may be nullptr.
std::string EntityName(const CountryFile* file, std::string_view call);

}  // namespace torven::countries
