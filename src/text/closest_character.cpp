// Closest characters through iconv's transliteration, run in a UTF-8 locale of its own so that
// the tables are the same whatever locale the program was started in.
#include "text/closest_character.h"

#include <iconv.h>
#include <locale.h>

#include <array>
#include <cerrno>
#include <string>

#include "text/cp437.h"

namespace torven {

namespace {

constexpr char kFromCharset[] = "UTF-32LE";
constexpr char kToCp437[] = "IBM437//TRANSLIT";
constexpr char kToAscii[] = "ASCII//TRANSLIT";
constexpr const char* kTransliterationLocales[] = {"C.UTF-8", "C.utf8", "en_US.UTF-8"};
constexpr char kUnknownMark = '?';  // what iconv writes where it knows no replacement
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kLastAscii = 0x7E;

// Letters whose double acute the PC never had: the diaeresis is how they were written on it.
struct Preferred {
  char32_t from;
  char32_t to;
};
constexpr std::array<Preferred, 4> kPreferred = {{
    {U'ő', U'ö'},
    {U'Ő', U'Ö'},
    {U'ű', U'ü'},
    {U'Ű', U'Ü'},
}};

// The locale whose transliteration tables iconv uses; null where the system has none.
locale_t TransliterationLocale() {
  static locale_t locale = [] {
    for (const char* name : kTransliterationLocales)
      if (locale_t made = newlocale(LC_CTYPE_MASK, name, nullptr)) return made;
    return static_cast<locale_t>(nullptr);
  }();
  return locale;
}

// character converted by iconv to charset; "" when iconv cannot run or gives up.
std::string Convert(char32_t character, const char* charset) {
  locale_t locale = TransliterationLocale();
  locale_t previous = locale != nullptr ? uselocale(locale) : nullptr;
  std::string result;
  iconv_t cd = iconv_open(charset, kFromCharset);
  if (cd != reinterpret_cast<iconv_t>(-1)) {
    std::array<unsigned char, 4> in = {
        static_cast<unsigned char>(character), static_cast<unsigned char>(character >> 8),
        static_cast<unsigned char>(character >> 16), static_cast<unsigned char>(character >> 24)};
    std::array<char, 16> out{};
    char* inPtr = reinterpret_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1))
      result.assign(out.data(), out.size() - outLeft);
    static_cast<void>(iconv_close(cd));  // a descriptor that will not close holds nothing of ours
  }
  if (locale != nullptr) static_cast<void>(uselocale(previous));
  return result;
}

// The one byte character converts to, unless iconv gave its mark for "no replacement".
std::optional<unsigned char> SingleByte(char32_t character, const char* charset) {
  std::string converted = Convert(character, charset);
  if (converted.size() != 1 || converted[0] == kUnknownMark) return std::nullopt;
  return static_cast<unsigned char>(converted[0]);
}

}  // namespace

std::optional<std::uint8_t> Cp437Closest(char32_t character) {
  if (Cp437FromUnicode(character).has_value()) return Cp437TextFromUnicode(character);
  for (const Preferred& preferred : kPreferred)
    if (preferred.from == character) return Cp437FromUnicode(preferred.to);
  std::optional<unsigned char> byte = SingleByte(character, kToCp437);
  if (!byte) return std::nullopt;
  return Cp437TextFromUnicode(Cp437ToUnicode(*byte));
}

std::optional<char> AsciiClosest(char32_t character) {
  if (character >= kFirstPrintable && character <= kLastAscii) return static_cast<char>(character);
  std::optional<unsigned char> byte = SingleByte(character, kToAscii);
  if (!byte || *byte < kFirstPrintable || *byte > kLastAscii) return std::nullopt;
  return static_cast<char>(*byte);
}

}  // namespace torven
