// Taking a call apart for its entity: the slashed forms operators use away from home, the
// longest-prefix lookup of the country file, and the bureau that takes the cards of an entity
// DXCC does not count.
#include "countries/call_entity.h"

#include <algorithm>
#include <array>
#include <vector>

#include "text/ascii_text.h"

namespace torven::countries {

namespace {

constexpr char kCallSlash = '/';
// Suffixes that say how a station works, not where: portable, mobile, maritime and aeronautical
// mobile, low power, alternative address, a beacon, the US licence classes an upgraded operator
// signs until the new call comes, and a lighthouse activation, whose LH would otherwise read as
// Norway's prefix.
constexpr std::array<std::string_view, 11> kPortableSuffixes = {"P", "M", "MM", "AM", "QRP", "QRPP",
                                                                "A", "B", "AE", "AG", "LH"};

// The US prefix KG4 is Guantanamo Bay's only with a two-letter suffix (KG4AB); the US gives
// KG4 calls of one or three letters (KG4ERR) to stations at home.
constexpr std::string_view kGuantanamoPrefix = "KG4";
constexpr std::size_t kGuantanamoSuffix = 2;

// A place a slash gives, as ITU prefixes are formed: perhaps a digit, one to three letters,
// perhaps a digit and a letter after it ("F", "KH6", "3D2", "3DA0", "VP2E"), four characters at
// most. "W1AW", "90MW" and "AWARD" are none.
constexpr std::size_t kPlaceMax = 4;
constexpr std::size_t kPlaceLettersMax = 3;

// Entities DXCC does not count whose cards go to the bureau of another entity than the one their
// prefix lies in, by their primary prefixes. The stations of the Vienna International Centre
// (4U1VIC, 4U1A, C7A) send and take their cards through the Austrian bureau of the ÖVSV, as the
// club station at the Centre and the IARU's list of bureaus say. The other entities of this kind
// in cty.dat are parts of a DXCC entity whose bureau takes their cards, which their prefix finds:
// Shetland (*GM/s) Scotland's, Sicily (*IT9) and African Italy (*IG9) Italy's, Bear Island
// (*JW/b) Svalbard's, European Turkey (*TA1) Turkey's.
struct BureauOfEntity {
  std::string_view entity;
  std::string_view bureau;
};
constexpr std::array<BureauOfEntity, 1> kBureauOfEntity = {{{"4U1V", "OE"}}};

bool IsPortableSuffix(std::string_view part) {
  return std::find(kPortableSuffixes.begin(), kPortableSuffixes.end(), part) !=
         kPortableSuffixes.end();
}

bool IsAsciiLetter(char c) {
  return c >= 'A' && c <= 'Z';
}

bool IsPlace(std::string_view part) {
  if (part.empty() || part.size() > kPlaceMax) return false;
  std::size_t at = IsAsciiDigit(part[0]) ? 1 : 0;
  std::size_t letters = 0;
  while (at < part.size() && IsAsciiLetter(part[at])) ++at, ++letters;
  if (letters == 0 || letters > kPlaceLettersMax) return false;
  if (at < part.size() && IsAsciiDigit(part[at])) ++at;
  if (at < part.size() && IsAsciiLetter(part[at])) ++at;
  return at == part.size();
}

// The parts of the upper-case call between its slashes, the portable suffixes after the first
// part and empty parts left out.
std::vector<std::string> CallParts(std::string_view call) {
  std::vector<std::string> parts;
  std::string upper = UpperCaseAscii(TrimmedAscii(call));
  std::size_t at = 0;
  while (at <= upper.size()) {
    std::size_t slash = std::min(upper.find(kCallSlash, at), upper.size());
    std::string part = upper.substr(at, slash - at);
    if (!part.empty() && (parts.empty() || !IsPortableSuffix(part))) parts.push_back(part);
    at = slash + 1;
  }
  return parts;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string call;
  for (const std::string& part : parts) call += (call.empty() ? "" : "/") + part;
  return call;
}

// Where the first digit that follows the first character stands; part.size() for none.
std::size_t AreaAt(std::string_view part) {
  std::size_t end = 1;
  while (end < part.size() && !IsAsciiDigit(part[end])) ++end;
  return std::min(end, part.size());
}

// The letters (and a leading digit) before the first digit that follows the first character.
std::string BeforeDigit(std::string_view part) {
  return std::string(part.substr(0, AreaAt(part)));
}

// The home call part with its call area moved to digit ("W1ABC", '6' -> "W6ABC").
std::string InArea(std::string_view part, char digit) {
  std::size_t area = AreaAt(part);
  std::size_t after = area;
  while (after < part.size() && IsAsciiDigit(part[after])) ++after;
  return BeforeDigit(part) + digit + std::string(part.substr(after));
}

// A KG4 call of the US at home, not of Guantanamo Bay.
bool IsKg4OfTheUs(std::string_view part) {
  if (!part.starts_with(kGuantanamoPrefix) || part.size() == kGuantanamoPrefix.size()) return false;
  std::string_view suffix = part.substr(kGuantanamoPrefix.size());
  return suffix.size() != kGuantanamoSuffix ||
         !std::all_of(suffix.begin(), suffix.end(), IsAsciiLetter);
}

const CountryEntity* EntityWithPrefix(const CountryFile& file, std::string_view prefix) {
  const auto& entities = file.Entities();
  auto found = std::find_if(entities.begin(), entities.end(),
                            [&](const CountryEntity& e) { return e.dxcc && e.prefix == prefix; });
  return found == entities.end() ? nullptr : &*found;
}

// The home call of a call's parts: the longest that is not formed as a prefix, else the longest;
// of two as long the last, as the place is written first ("KH6/W1A"). "" for no part.
std::string HomePart(const std::vector<std::string>& parts) {
  std::string home;
  bool homeIsPlace = true;
  for (const std::string& part : parts) {
    bool place = IsPlace(part);
    if (home.empty() || (homeIsPlace && !place) ||
        (homeIsPlace == place && part.size() >= home.size())) {
      home = part;
      homeIsPlace = place;
    }
  }
  return home;
}

}  // namespace

std::string PrefixPart(std::string_view call) {
  std::vector<std::string> parts = CallParts(call);
  if (parts.size() == 2 && parts[1].size() == 1 && IsAsciiDigit(parts[1][0]))
    return InArea(parts[0], parts[1][0]);
  std::string home = HomePart(parts);
  // The place is the shortest part that is a prefix; of two as long, the first.
  std::string place;
  for (const std::string& part : parts)
    if (part != home && IsPlace(part) && (place.empty() || part.size() < place.size()))
      place = part;
  return place.empty() ? home : place;
}

char CallArea(std::string_view call) {
  std::string part = PrefixPart(call);
  std::size_t area = AreaAt(part);
  return area < part.size() ? part[area] : '\0';
}

const CountryEntity* BureauEntity(const CountryFile& file, const CountryEntity& entity) {
  if (entity.dxcc) return &entity;
  for (const BureauOfEntity& listed : kBureauOfEntity)
    if (entity.prefix == listed.entity)
      if (const CountryEntity* bureau = EntityWithPrefix(file, listed.bureau); bureau != nullptr)
        return bureau;
  return file.LongestPrefix(entity.prefix, true);
}

const CountryEntity* EntityOfCall(const CountryFile& file, std::string_view call) {
  std::string whole = UpperCaseAscii(TrimmedAscii(call));
  for (const std::string& listed : {whole, Joined(CallParts(call))})
    if (const CountryEntity* entity = file.WholeCall(listed); entity != nullptr)
      if (const CountryEntity* bureau = BureauEntity(file, *entity); bureau != nullptr)
        return bureau;
  // A place the file does not know ("IK0ABC/J") says less than the home call.
  for (std::string part : {PrefixPart(call), HomePart(CallParts(call))}) {
    if (IsKg4OfTheUs(part)) part = BeforeDigit(part);
    if (const CountryEntity* entity = file.LongestPrefix(part, false); entity != nullptr)
      if (const CountryEntity* bureau = BureauEntity(file, *entity); bureau != nullptr)
        return bureau;
  }
  return nullptr;
}

std::string PrefixRuleEntity(std::string_view call) {
  std::string part = PrefixPart(call);
  return part.empty() ? part : BeforeDigit(part);
}

std::string EntityName(const CountryFile* file, std::string_view call) {
  if (file != nullptr)
    if (const CountryEntity* entity = EntityOfCall(*file, call); entity != nullptr)
      return entity->prefix;
  return PrefixRuleEntity(call);
}

}  // namespace torven::countries
