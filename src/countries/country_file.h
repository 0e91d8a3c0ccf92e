// The country file cty.dat that ham-radio programs share: its entities and the prefixes and whole
// calls that belong to each, read in the file's own format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace torven::countries {

// Where Debian's package hamradio-files installs the file.
inline constexpr std::string_view kCountryFilePath = "/usr/share/hamradio-files/cty.dat";

struct CountryEntity {
  std::string name;    // "Fed. Rep. of Germany"
  std::string prefix;  // the primary prefix, without the '*' that marks a non-DXCC entity: "DL"
  bool dxcc = true;    // false for the WAE and other entities that no DXCC list counts
};

class CountryFile {
 public:
  /// Every entity, in the file's order.
  const std::vector<CountryEntity>& Entities() const { return entities_; }
  /// The entity the file lists call for as a whole call (=CALL, upper case), or nullptr.
  const CountryEntity* WholeCall(std::string_view call) const;
  /// The entity of the longest listed prefix that text begins with (upper case), among the DXCC
  /// entities only when dxccOnly; nullptr when none is listed.
  const CountryEntity* LongestPrefix(std::string_view text, bool dxccOnly) const;

 private:
  friend struct CountryFileBuilder;
  std::vector<CountryEntity> entities_;
  std::unordered_map<std::string, std::uint32_t> prefixes_;  // to indexes into entities_
  std::unordered_map<std::string, std::uint32_t> calls_;
  std::size_t longestPrefix_ = 0;
};

struct CountryParse {
  std::optional<CountryFile> file;  // nullopt when the text is no country file
  std::string error;                // "line 12: what is wrong" then
};

/// The country file of text; an entity line without its eight fields ending in ':', a list of
/// prefixes without its ';', an empty or unclosed override, or a text without any entity is
/// refused with the line and what is wrong.
CountryParse ParseCountryFile(std::string_view text);

struct CountryLoad {
  std::optional<CountryFile> file;  // nullopt when it could not be read or was refused
  std::string error;                // why not
  bool refused = false;             // it was read but is no country file
};

/// The country file at path: read whole and parsed; a file that cannot be read (missing, no
/// permission, a folder) gives its reason, a malformed one is refused with the parse's message.
CountryLoad LoadCountryFile(const std::string& path);

}  // namespace torven::countries
