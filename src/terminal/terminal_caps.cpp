// Reading the drawing capabilities out of terminfo.
#include "terminal/terminal_caps.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace torven {

namespace {

// A string capability without its padding; "" where the terminal has none.
std::string Unpadded(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr gives null for an absent capability and -1 for a name that is not a string
  // capability; both end as "".
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
  std::string text = value;
  // Each search resumes where the last erase began, so adjacent paddings go too: "a$<5>$<2/>b"
  // becomes "ab". An unclosed "$<" drops the rest.
  for (std::size_t at = text.find("$<"); at != std::string::npos; at = text.find("$<", at)) {
    std::size_t end = text.find('>', at);
    text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
  }
  return text;
}

int Number(const char* name) {
  int value = tigetnum(name);
  // Absent (-1) and not numeric (-2) both count as 0.
  return value < 0 ? 0 : value;
}

bool Flag(const char* name) {
  return tigetflag(name) > 0;
}

}  // namespace

TerminalCaps ReadTerminalCaps() {
  TerminalCaps caps;
  caps.cup = Unpadded("cup");
  caps.cub1 = Unpadded("cub1");
  caps.sgr0 = Unpadded("sgr0");
  caps.bold = Unpadded("bold");
  caps.blink = Unpadded("blink");
  caps.rev = Unpadded("rev");
  caps.setaf = Unpadded("setaf");
  caps.setab = Unpadded("setab");
  caps.smacs = Unpadded("smacs");
  caps.rmacs = Unpadded("rmacs");
  caps.enacs = Unpadded("enacs");
  caps.clear = Unpadded("clear");
  caps.smcup = Unpadded("smcup");
  caps.rmcup = Unpadded("rmcup");
  caps.civis = Unpadded("civis");
  caps.cnorm = Unpadded("cnorm");
  caps.cvvis = Unpadded("cvvis");
  caps.ss = Unpadded("Ss");
  caps.se = Unpadded("Se");
  caps.bel = Unpadded("bel");
  caps.u7 = Unpadded("u7");
  caps.el = Unpadded("el");
  caps.ech = Unpadded("ech");
  // sgr0 is required too, since it is what turns colours off again.
  if (!caps.setaf.empty() && !caps.setab.empty() && !caps.sgr0.empty())
    caps.colours = Number("colors");
  caps.screenRows = Number("lines");
  caps.screenColumns = Number("cols");
  caps.backgroundErase = Flag("bce");
  // With xenl the cursor waits at the margin after the last column, so filling the corner does not
  // scroll.
  caps.lastCellScrolls = Flag("am") && !Flag("xenl");
  std::string acsc = Unpadded("acsc");
  if (!caps.smacs.empty()) {
    // acsc holds pairs: "qx" stores 'x' under 'q'. An odd last byte is ignored.
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
      // Unsigned, so that a byte from 80h up fails the range check instead of becoming a negative
      // index.
      auto letter = static_cast<unsigned char>(acsc[i]);
      if (letter < caps.acs.size()) caps.acs[letter] = acsc[i + 1];
    }
  }
  return caps;
}

TerminalCaps TerminalCapsFor(const char* term) {
  int status = 0;
  // Without a terminal to ask, the description alone is read (-1: no file descriptor).
  if (setupterm(term, -1, &status) != OK) return TerminalCaps{};
  TerminalCaps caps = ReadTerminalCaps();
  // The strings in caps are copies and outlive the description. One set up earlier is not put
  // back, so setupterm must run again before further lookups.
  static_cast<void>(del_curterm(cur_term));
  cur_term = nullptr;
  return caps;
}

void AppendParameterised(std::string& out, const std::string& format, int first, int second) {
  if (format.empty()) return;
  // tiparm reuses its buffer, so the result is copied at once.
  if (const char* text = tiparm(format.c_str(), first, second)) out += text;
}

}  // namespace torven
