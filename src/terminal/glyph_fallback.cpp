// Code page 437 frames, shades and arrows by the VT100 line-drawing letters of terminfo's acsc.
#include "terminal/glyph_fallback.h"

#include <array>

namespace torven {

namespace {

// acsc letters.
constexpr char kUpperLeft = 'l';
constexpr char kLowerLeft = 'm';
constexpr char kUpperRight = 'k';
constexpr char kLowerRight = 'j';
// A tee is named for the side its bar lies on, so the left tee has its arm to the right (byte
// C3h).
constexpr char kLeftTee = 't';
constexpr char kRightTee = 'u';
constexpr char kBottomTee = 'v';
constexpr char kTopTee = 'w';
constexpr char kHorizontal = 'q';
constexpr char kVertical = 'x';
constexpr char kCross = 'n';
// Only the lightest shade, B0h, takes the board; B1h and B2h share the checker board and cannot be
// told apart once drawn this way.
constexpr char kBoard = 'h';
constexpr char kCheckerBoard = 'a';
constexpr char kBlock = '0';
// The punctuation marks are acsc's names for the arrows, not what is drawn: '-' stands for an up
// arrow.
constexpr char kLeftArrow = ',';
constexpr char kRightArrow = '+';
constexpr char kUpArrow = '-';
constexpr char kDownArrow = '.';
constexpr char kBullet = '~';
constexpr char kDegree = 'f';
constexpr char kPlusMinus = 'g';

struct Fallback {
  std::uint8_t byte;
  char letter;
};

// The bytes are not in rising order (F8h stands before F1h), so a search has to go through them
// one by one. The size must equal the number of entries: a larger one would add zeroed entries,
// and byte 0 would then get the letter 0 instead of nullopt.
constexpr std::array<Fallback, 61> kFallbacks = {{
    {0x07, kBullet},     {0x18, kUpArrow},    {0x19, kDownArrow},    {0x1A, kRightArrow},
    {0x1B, kLeftArrow},  {0x1E, kUpArrow},    {0x1F, kDownArrow},    {0x10, kRightArrow},
    {0x11, kLeftArrow},  {0xB0, kBoard},      {0xB1, kCheckerBoard}, {0xB2, kCheckerBoard},
    {0xB3, kVertical},   {0xB4, kRightTee},   {0xB5, kRightTee},     {0xB6, kRightTee},
    {0xB7, kUpperRight}, {0xB8, kUpperRight}, {0xB9, kRightTee},     {0xBA, kVertical},
    {0xBB, kUpperRight}, {0xBC, kLowerRight}, {0xBD, kLowerRight},   {0xBE, kLowerRight},
    {0xBF, kUpperRight}, {0xC0, kLowerLeft},  {0xC1, kBottomTee},    {0xC2, kTopTee},
    {0xC3, kLeftTee},    {0xC4, kHorizontal}, {0xC5, kCross},        {0xC6, kLeftTee},
    {0xC7, kLeftTee},    {0xC8, kLowerLeft},  {0xC9, kUpperLeft},    {0xCA, kBottomTee},
    {0xCB, kTopTee},     {0xCC, kLeftTee},    {0xCD, kHorizontal},   {0xCE, kCross},
    {0xCF, kBottomTee},  {0xD0, kBottomTee},  {0xD1, kTopTee},       {0xD2, kTopTee},
    {0xD3, kLowerLeft},  {0xD4, kLowerLeft},  {0xD5, kUpperLeft},    {0xD6, kUpperLeft},
    {0xD7, kCross},      {0xD8, kCross},      {0xD9, kLowerRight},   {0xDA, kUpperLeft},
    {0xDB, kBlock},      {0xDC, kBlock},      {0xDD, kBlock},        {0xDE, kBlock},
    {0xDF, kBlock},      {0xF8, kDegree},     {0xF1, kPlusMinus},    {0xF9, kBullet},
    {0xFE, kBlock},
}};

}  // namespace

// The result is an index into the terminal's acs table, not a byte to send: C9h, a double corner,
// gives 'l', which ChooseGlyphs looks up there.
std::optional<char> LineDrawingLetter(std::uint8_t byte) {
  for (const Fallback& fallback : kFallbacks)
    if (fallback.byte == byte) return fallback.letter;
  return std::nullopt;
}

}  // namespace torven
