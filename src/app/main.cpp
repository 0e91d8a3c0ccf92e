// The program's entry.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) std::puts("TORVEN ver 2.1");
  }
  return 0;
}
