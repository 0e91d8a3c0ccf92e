// Messages on stderr in the program's voice.
#include "process/voice.h"

#include <cstdio>

namespace torven {

std::string Voiced(std::string_view message) {
  std::string line(kProgramName);
  line += ": ";
  line += message;
  return line;
}

std::string VoicedLine(std::string_view message) {
  return Voiced(message) + '\n';
}

void Say(std::string_view message) {
  std::string line = VoicedLine(message);
  // stderr is unbuffered: one write keeps the line whole beside another writer's.
  std::fputs(line.c_str(), stderr);
}

}  // namespace torven
