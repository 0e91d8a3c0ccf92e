// Reads arbitrary bytes as a country file, and looks up arbitrary calls in it and by the prefix
// rule: a file read must have entities with primary prefixes, and no lookup may fail or name an
// entity with an empty prefix.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "countries/call_entity.h"
#include "countries/country_file.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

constexpr std::size_t kCallBytes = 16;  // the input's head is also looked up as a call

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string_view call = text.substr(0, kCallBytes);
  torven::countries::CountryParse parse = torven::countries::ParseCountryFile(text);
  Check(parse.file.has_value() == parse.error.empty());
  torven::countries::EntityName(nullptr, call);
  torven::countries::CallArea(call);
  if (!parse.file) return 0;
  Check(!parse.file->Entities().empty());
  for (const torven::countries::CountryEntity& entity : parse.file->Entities())
    Check(!entity.prefix.empty() && !entity.name.empty());
  const torven::countries::CountryEntity* entity =
      torven::countries::EntityOfCall(*parse.file, call);
  Check(entity == nullptr || entity->dxcc);
  torven::countries::EntityName(&*parse.file, call);
  return 0;
}
