// The key sequences of the common terminals, parsed as ECMA-48 control sequences so that an
// unknown one is dropped whole, and typed characters mapped to code page 437.
#include "terminal/key_decoder.h"

#include <algorithm>
#include <utility>

#include "devices/keyboard_codes.h"
#include "text/closest_character.h"
#include "text/utf8.h"

namespace torven {

namespace {

constexpr char kCsiIntroducer = '[';  // ESC [ starts a control sequence
constexpr char kSs3Introducer = 'O';  // ESC O starts a single shift 3 sequence
constexpr std::size_t kIntroducerBytes = 2;
constexpr std::size_t kLongestSequence = 32;  // longer without a final byte: not a key

// Byte ranges of a control sequence: parameters, then intermediates, then one final byte.
constexpr unsigned char kFirstParameter = 0x30;
constexpr unsigned char kLastParameter = 0x3F;
constexpr unsigned char kFirstPrivateMarker = 0x3C;  // < = > ? open a private sequence
constexpr unsigned char kFirstIntermediate = 0x20;
constexpr unsigned char kLastIntermediate = 0x2F;
constexpr unsigned char kFirstFinal = 0x40;
constexpr unsigned char kLastFinal = 0x7E;
constexpr char kParameterSeparator = ';';
constexpr char kRxvtShiftFinal = '$';
// What the TERM of every rxvt (rxvt, rxvt-unicode, urxvt, mrxvt) holds.
constexpr std::string_view kTenFunctionKeysTerminal = "rxvt";
constexpr char kSubParameterSeparator = ':';
constexpr int kLargestNumber = 9999;  // bigger numbers name no key; they stop growing here

// The modifier parameter is 1 + a bit set of Shift 1, Alt 2, Ctrl 4; the higher bits (Meta,
// Super, Hyper) name keys the PC has not and are not looked at.
constexpr int kShiftModifierBit = 1;
constexpr int kAltModifierBit = 2;
constexpr int kCtrlModifierBit = 4;
// rxvt's numbered forms say the modifiers in their final byte.
constexpr char kRxvtCtrlFinal = '^';
constexpr char kRxvtCtrlShiftFinal = '@';

// What most terminals send for Backspace; others send the PC's own Backspace.
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kFirstNonAscii = 0x80;

constexpr KeyEvent Ordinary(std::uint8_t ch) {
  return KeyEvent{ch, 0};
}

constexpr KeyEvent Extended(std::uint8_t scan) {
  return KeyEvent{0, scan};
}

// The editing keys of "CSI n ~" (xterm, VTE, konsole, the Linux console, vt220) and of rxvt's
// "CSI n ^", "CSI n $" and "CSI n @", by n.
struct NumberedKey {
  int number;
  KeyEvent key;
};
constexpr std::array<NumberedKey, 8> kNumberedKeys = {{
    {1, Extended(kScanHome)},
    {2, Extended(kScanIns)},
    {3, Extended(kScanDel)},
    {4, Extended(kScanEnd)},
    {5, Extended(kScanPageUp)},
    {6, Extended(kScanPageDown)},
    {7, Extended(kScanHome)},
    {8, Extended(kScanEnd)},
}};

// The n of vt220's F1 to F20 in those forms, which every family keeps: F1 is the first.
constexpr std::array<int, 20> kFunctionKeyNumbers = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21,
                                                     23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
// The first vt220 F key that is a shifted F1, by the terminal's way.
constexpr int kFirstShiftedOfTwelve = 13;  // F11 and F12 are keys of their own
constexpr int kFirstShiftedOfTen = 11;

// Final bytes of the numbered forms: xterm's ~, rxvt's ^ (Ctrl), $ (Shift) and @ (both).
constexpr std::string_view kNumberedFinals = "~^$@";

// The keypad in application mode (SS3 p-y, M, j-o, X) sends what its keys are labelled with.
struct KeypadKey {
  char final;
  char ch;
};
constexpr std::array<KeypadKey, 18> kKeypadKeys = {{
    {'p', '0'},
    {'q', '1'},
    {'r', '2'},
    {'s', '3'},
    {'t', '4'},
    {'u', '5'},
    {'v', '6'},
    {'w', '7'},
    {'x', '8'},
    {'y', '9'},
    {'M', static_cast<char>(kKeyEnter)},
    {'j', '*'},
    {'k', '+'},
    {'l', ','},
    {'m', '-'},
    {'n', '.'},
    {'o', '/'},
    {'X', '='},
}};

bool IsKeypadSequence(std::string_view bytes) {
  if (bytes.size() != kIntroducerBytes + 1 || static_cast<unsigned char>(bytes[0]) != kKeyEsc ||
      bytes[1] != kSs3Introducer)
    return false;
  return std::any_of(kKeypadKeys.begin(), kKeypadKeys.end(),
                     [&](const KeypadKey& keypad) { return keypad.final == bytes[2]; });
}

bool InRange(unsigned char byte, unsigned char first, unsigned char last) {
  return byte >= first && byte <= last;
}

// The parameters of a control sequence as numbers; an empty one is 0, a sub-parameter ignored.
std::vector<int> Numbers(std::string_view parameters) {
  std::vector<int> numbers{0};
  bool inSubParameter = false;
  for (char c : parameters) {
    if (c == kParameterSeparator) {
      numbers.push_back(0);
      inSubParameter = false;
    } else if (c == kSubParameterSeparator) {
      inSubParameter = true;
    } else if (!inSubParameter && c >= '0' && c <= '9' && numbers.back() < kLargestNumber) {
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

// The modifiers a terminal says were held with a key.
struct Held {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

Held operator|(Held a, Held b) {
  return Held{a.shift || b.shift, a.alt || b.alt, a.ctrl || b.ctrl};
}

// The modifiers of an xterm modifier parameter; 0 (none given) and 1 hold none.
Held HeldOf(int modifier) {
  int bits = modifier > 0 ? modifier - 1 : 0;
  return Held{(bits & kShiftModifierBit) != 0, (bits & kAltModifierBit) != 0,
              (bits & kCtrlModifierBit) != 0};
}

// The modifiers of rxvt's numbered finals; xterm's ~ holds none.
Held HeldOfFinal(char final) {
  return Held{final == kRxvtShiftFinal || final == kRxvtCtrlShiftFinal, false,
              final == kRxvtCtrlFinal || final == kRxvtCtrlShiftFinal};
}

// F1-F10 (index 0-9) as the PC gives it with held: Alt before Ctrl before Shift, as the BIOS
// reads a key held with several of them.
KeyEvent FunctionKey(int index, Held held) {
  std::uint8_t first = held.alt     ? kScanAltF1
                       : held.ctrl  ? kScanCtrlF1
                       : held.shift ? kScanShiftF1
                                    : kScanF1;
  return Extended(static_cast<std::uint8_t>(first + index));
}

// The F key of "CSI n ~" with n of vt220's F number (1-based) on this terminal: F1-F10 as they
// are, the higher ones the shifted F1 on; nullopt for F11 and F12 of a terminal that has them.
std::optional<KeyEvent> NumberedFunctionKey(int fNumber, Held held, ShiftedFunctionKeys way) {
  if (fNumber <= kFunctionKeys) return FunctionKey(fNumber - 1, held);
  int first = way == ShiftedFunctionKeys::kFromF11 ? kFirstShiftedOfTen : kFirstShiftedOfTwelve;
  if (fNumber < first) return std::nullopt;
  return FunctionKey(fNumber - first, held | Held{true, false, false});
}

// Which of F1-F10 scan is, held with anything; nullopt for any other key.
std::optional<int> FunctionKeyIndex(std::uint8_t scan) {
  if (scan >= kScanF1 && scan < kScanF1 + kFunctionKeys) return scan - kScanF1;
  if (scan >= kScanShiftF1 && scan < kScanAltF1 + kFunctionKeys)
    return (scan - kScanShiftF1) % kFunctionKeys;
  return std::nullopt;
}

// The arrows and Home/End that CSI and SS3 share; modified, only Ctrl on Left and Right counts.
// F1-F4 keep their modifiers.
std::optional<KeyEvent> CursorKey(char final, int modifier) {
  bool ctrl = HeldOf(modifier).ctrl;
  switch (final) {
    case 'A':
      return Extended(kScanUp);
    case 'B':
      return Extended(kScanDown);
    case 'C':
      return Extended(ctrl ? kScanCtrlRight : kScanRight);
    case 'D':
      return Extended(ctrl ? kScanCtrlLeft : kScanLeft);
    case 'H':
      return Extended(kScanHome);
    case 'F':
      return Extended(kScanEnd);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FunctionKey(final - 'P', HeldOf(modifier));
  }
  return std::nullopt;
}

// A whole control sequence, its introducer stripped: ESC [ parameters intermediates final.
std::optional<KeyEvent> CsiKey(std::string_view parameters, std::string_view intermediates,
                               char final, ShiftedFunctionKeys way) {
  bool isPrivate =
      !parameters.empty() && static_cast<unsigned char>(parameters[0]) >= kFirstPrivateMarker;
  if (isPrivate || !intermediates.empty()) return std::nullopt;  // replies and reports, no keys
  std::vector<int> numbers = Numbers(parameters);
  int modifier = numbers.size() > 1 ? numbers[1] : 0;
  if (kNumberedFinals.find(final) != std::string_view::npos) {
    const auto* fKey =
        std::find(kFunctionKeyNumbers.begin(), kFunctionKeyNumbers.end(), numbers[0]);
    if (fKey != kFunctionKeyNumbers.end())
      return NumberedFunctionKey(static_cast<int>(fKey - kFunctionKeyNumbers.begin()) + 1,
                                 HeldOf(modifier) | HeldOfFinal(final), way);
    for (const NumberedKey& numbered : kNumberedKeys)
      if (numbered.number == numbers[0]) return numbered.key;
    return std::nullopt;
  }
  if (parameters.empty()) {
    switch (final) {  // rxvt's Shift+arrows
      case 'a':
        return Extended(kScanUp);
      case 'b':
        return Extended(kScanDown);
      case 'c':
        return Extended(kScanRight);
      case 'd':
        return Extended(kScanLeft);
    }
  }
  // Modified cursor keys come as CSI 1;m X; a first parameter other than 1 is something else.
  if (!parameters.empty() && numbers[0] != 1) return std::nullopt;
  return CursorKey(final, modifier);
}

// A whole SS3 sequence, its introducer stripped: ESC O [modifier digits] final.
std::optional<KeyEvent> Ss3Key(std::string_view parameters, char final) {
  int modifier = Numbers(parameters).back();
  for (const KeypadKey& keypad : kKeypadKeys)
    if (keypad.final == final) return Ordinary(static_cast<std::uint8_t>(keypad.ch));
  switch (final) {  // rxvt's Ctrl+arrows
    case 'a':
      return Extended(kScanUp);
    case 'b':
      return Extended(kScanDown);
    case 'c':
      return Extended(kScanCtrlRight);
    case 'd':
      return Extended(kScanCtrlLeft);
  }
  return CursorKey(final, modifier);
}

std::optional<DecodedKey> Found(std::optional<KeyEvent> key) {
  if (!key) return std::nullopt;  // a sequence, but no key of ours: dropped
  return DecodedKey{key};
}

// A character the keyboard gave: the PC byte it stands for, or refused.
DecodedKey TypedKey(char32_t character) {
  // The PC's glyphs for control bytes are drawn, never typed: Cp437Closest gives none of them.
  std::optional<std::uint8_t> byte = Cp437Closest(character);
  if (!byte) return DecodedKey{std::nullopt};
  return DecodedKey{Ordinary(*byte)};
}

}  // namespace

// The length of the sequence at the start of bytes, led by introducer, and its key. used is 0
// while the sequence is not finished (final: it never will be, and is dropped).
KeyDecoder::Step KeyDecoder::ParseSequence(std::string_view bytes, bool final,
                                           ShiftedFunctionKeys way) {
  bool csi = bytes[1] == kCsiIntroducer;
  std::size_t at = kIntroducerBytes;
  // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
  if (csi && at < bytes.size() && bytes[at] == kCsiIntroducer) {
    if (at + 1 >= bytes.size()) return Step{final ? bytes.size() : 0, std::nullopt};
    char letter = bytes[at + 1];
    std::optional<KeyEvent> key;
    if (letter >= 'A' && letter <= 'E') key = FunctionKey(letter - 'A', Held{});
    return Step{at + 2, Found(key)};
  }
  std::size_t parametersEnd = at;
  while (
      parametersEnd < bytes.size() &&
      InRange(static_cast<unsigned char>(bytes[parametersEnd]), kFirstParameter, kLastParameter) &&
      (csi || bytes[parametersEnd] <= '9'))
    ++parametersEnd;
  // rxvt ends its Shift forms with '$', an intermediate byte to everyone else.
  bool isPrivate =
      parametersEnd > at && static_cast<unsigned char>(bytes[at]) >= kFirstPrivateMarker;
  auto isRxvtFinal = [&](std::size_t pos) { return !isPrivate && bytes[pos] == kRxvtShiftFinal; };
  std::size_t intermediatesEnd = parametersEnd;
  while (csi && intermediatesEnd < bytes.size() && !isRxvtFinal(intermediatesEnd) &&
         InRange(static_cast<unsigned char>(bytes[intermediatesEnd]), kFirstIntermediate,
                 kLastIntermediate))
    ++intermediatesEnd;
  if (intermediatesEnd >= bytes.size()) {
    bool tooLong = bytes.size() >= kLongestSequence;
    return Step{final || tooLong ? bytes.size() : 0, std::nullopt};
  }
  auto last = static_cast<unsigned char>(bytes[intermediatesEnd]);
  // A byte that cannot end a sequence breaks it off; the byte itself is read afresh.
  if (!InRange(last, kFirstFinal, kLastFinal) && !isRxvtFinal(intermediatesEnd))
    return Step{intermediatesEnd, std::nullopt};
  std::string_view parameters = bytes.substr(at, parametersEnd - at);
  std::string_view intermediates = bytes.substr(parametersEnd, intermediatesEnd - parametersEnd);
  char finalByte = static_cast<char>(last);
  std::optional<KeyEvent> key =
      csi ? CsiKey(parameters, intermediates, finalByte, way) : Ss3Key(parameters, finalByte);
  return Step{intermediatesEnd + 1, Found(key)};
}

ShiftedFunctionKeys ShiftedFunctionKeysOf(std::string_view term) {
  return term.find(kTenFunctionKeysTerminal) != std::string_view::npos
             ? ShiftedFunctionKeys::kFromF11
             : ShiftedFunctionKeys::kFromF13;
}

KeyDecoder::KeyDecoder(std::vector<KeySequence> known, std::optional<HighByteCharacters> highBytes,
                       ShiftedFunctionKeys shifted)
    : known_(std::move(known)), highBytes_(highBytes), shifted_(shifted) {
  // The keypad types what is printed on its keys, whatever else a description names it.
  std::erase_if(known_, [](const KeySequence& sequence) {
    return sequence.bytes.empty() || IsKeypadSequence(sequence.bytes);
  });
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<DecodedKey>& out) {
  pending_ += bytes;
  std::size_t at = 0;
  while (at < pending_.size()) {
    Step step = DecodeOne(std::string_view(pending_).substr(at), false);
    if (step.used == 0) break;
    at += step.used;
    if (step.key) out.push_back(*step.key);
  }
  pending_.erase(0, at);
}

void KeyDecoder::Flush(std::vector<DecodedKey>& out) {
  std::size_t at = 0;
  while (at < pending_.size()) {
    Step step = DecodeOne(std::string_view(pending_).substr(at), true);
    at += std::max<std::size_t>(step.used, 1);
    if (step.key) out.push_back(*step.key);
  }
  pending_.clear();
}

KeyDecoder::Step KeyDecoder::DecodeOne(std::string_view bytes, bool final) const {
  // The terminal's own description first; the longest sequence wins.
  const KeySequence* match = nullptr;
  bool longerPossible = false;
  for (const KeySequence& sequence : known_) {
    if (bytes.starts_with(sequence.bytes)) {
      if (match == nullptr || sequence.bytes.size() > match->bytes.size()) match = &sequence;
    } else if (std::string_view(sequence.bytes).starts_with(bytes)) {
      longerPossible = true;
    }
  }
  if (longerPossible && !final) return Step{};
  if (match != nullptr) return Step{match->bytes.size(), DecodedKey{match->key}};

  if (static_cast<unsigned char>(bytes[0]) != kKeyEsc) return DecodeCharacter(bytes, final);
  if (bytes.size() == 1) return final ? Step{1, DecodedKey{Ordinary(kKeyEsc)}} : Step{};
  if (static_cast<unsigned char>(bytes[1]) == kKeyEsc) return DecodeAltPrefix(bytes, final);
  if (bytes[1] != kCsiIntroducer && bytes[1] != kSs3Introducer)
    return Step{1, DecodedKey{Ordinary(kKeyEsc)}};  // ESC typed just before another key
  return ParseSequence(bytes, final, shifted_);
}

// rxvt sends Alt with a key as ESC before the key's own sequence; of those keys only F1-F10 have
// an Alt key of the PC. Before anything else, the ESC is a key of its own.
KeyDecoder::Step KeyDecoder::DecodeAltPrefix(std::string_view bytes, bool final) const {
  const Step escKey{1, DecodedKey{Ordinary(kKeyEsc)}};
  if (bytes.size() == kIntroducerBytes) return final ? escKey : Step{};
  // Only a sequence follows, so that a run of ESCs is read one at a time.
  if (bytes[2] != kCsiIntroducer && bytes[2] != kSs3Introducer) return escKey;
  Step inner = DecodeOne(bytes.substr(1), final);
  if (inner.used == 0) return Step{};
  if (inner.key && inner.key->key && inner.key->key->ch == 0) {
    if (std::optional<int> index = FunctionKeyIndex(inner.key->key->scan))
      return Step{inner.used + 1, DecodedKey{FunctionKey(*index, Held{false, true, false})}};
  }
  return escKey;
}

KeyDecoder::Step KeyDecoder::DecodeCharacter(std::string_view bytes, bool final) const {
  auto byte = static_cast<unsigned char>(bytes[0]);
  switch (byte) {
    case kKeyBackspace:
    case kDelete:
      return Step{1, DecodedKey{Ordinary(kKeyBackspace)}};
    case kKeyEnter:
    case kKeyLineFeed:
      return Step{1, DecodedKey{Ordinary(kKeyEnter)}};
    case 0:
      return Step{1, std::nullopt};
  }
  // Control characters (Ctrl+C among them) and ASCII are the PC's own.
  if (byte < kFirstNonAscii) return Step{1, DecodedKey{Ordinary(byte)}};
  if (highBytes_) {
    char32_t character = (*highBytes_)[byte - kFirstNonAscii];
    return Step{1, character == 0 ? DecodedKey{std::nullopt} : TypedKey(character)};
  }
  std::size_t length = Utf8LengthOfLead(byte);
  if (length < 2) return Step{1, DecodedKey{std::nullopt}};  // a byte that starts no character
  // A character split in transit is waited for; a byte that cannot continue it is not taken.
  for (std::size_t k = 1; k < length; ++k) {
    if (k >= bytes.size()) return final ? Step{k, DecodedKey{std::nullopt}} : Step{};
    if (!IsUtf8Continuation(static_cast<unsigned char>(bytes[k])))
      return Step{k, DecodedKey{std::nullopt}};
  }
  bool valid = Utf8SequenceAt(bytes, 0) == length;
  return Step{length,
              valid ? TypedKey(Utf8CharacterAt(bytes, 0, length)) : DecodedKey{std::nullopt}};
}

}  // namespace torven
