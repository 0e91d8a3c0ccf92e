#!/usr/bin/env bash
# Builds the fuzzers with clang and the sanitizers and runs each for SECONDS (default 10), from a
# scratch folder with a relative corpus folder, so nothing they write lands in the tree. Fails
# with the fuzzer's log when one finds a crash, a hang or a leak, and keeps the input that did it
# in build-fuzz/artifacts.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-10}"
fuzzers=()  # one for each tests/fuzz/NAME_fuzz.cpp, as tests/fuzz/CMakeLists.txt builds them
for source in "$root"/tests/fuzz/*_fuzz.cpp; do fuzzers+=("$(basename "$source" .cpp)"); done
hang_seconds=10  # an input that takes longer is a hang

bash "$root/tools/deps.sh" test
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A Debian release whose clang comes without libFuzzer and the sanitizers' runtime skips them.
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
  >"$scratch/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$scratch/probe.cpp" -o "$scratch/probe" \
  >"$scratch/probe.log" 2>&1; then
  cat "$scratch/probe.log"
  echo "fuzzers skipped: clang $(clang -dumpversion) has no libFuzzer and sanitizer runtime" \
    "(Debian's libclang-rt-N-dev for clang N)"
  exit 0
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DTORVEN_FUZZ=ON -DTORVEN_WERROR=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS" \
  >/dev/null
cmake --build "$root/build-fuzz" --target "${fuzzers[@]}"
artifacts="$root/build-fuzz/artifacts"  # outlives the scratch folder, for the failing input
mkdir -p "$artifacts"

# A few real inputs for the readers of files, so that each starts inside its format: gLabels'
# own templates (glabels-data, copied here, never into the tree) and files of each reader's form
# as TORVEN writes them. The other fuzzers start from nothing.
glabels_templates=/usr/share/libglabels-3.0/templates
seed_corpus() {
  local corpus="$1"
  case "$(basename "$corpus")" in
    labelproducts_fuzz)
      if [ -d "$glabels_templates" ]; then cp "$glabels_templates"/* "$corpus"/; fi ;;
    journal_fuzz)
      printf 'R 4242 6b1f%%2Dboot\nS Q1AA|20261220|1405|20M|SSB Q1AA 20261220 1405 20M SSB\n' \
        >"$corpus/in-flight"
      printf 'R 4242 %%\nM 20270104 B K Q2BBB 20261221 0930 40M CW\nS K2 Q%%2FP %% 1405 %% %%\nE\n' \
        >"$corpus/marked" ;;
    held_file_fuzz)
      printf 'TORVEN held labels 1\nsheet 210 297 3 7 63.5 38.1 15.15 7.2 66.04 38.1 0 0 0 0\n%s\n' \
        'label 0 4 13' >"$corpus/held"
      printf '\x1b@\x0fTo radio\r\n\nend\n' >>"$corpus/held" ;;
    qsl_records_fuzz)
      printf '\x1b@\x1b0\x0f\r\nTo radio :      Q1AA\r      Q1AA\r\n  SSB  59\r\n\r\n' \
        >"$corpus/home.qsl"
      printf '\x1b@\x12\r\nTo radio :      Q2BBB\r\n\x1a' >>"$corpus/home.qsl" ;;
    user_file_fuzz)
      printf 'DL1ABC\r\nIC-7300\r\nDIPOLE\r\nJ\x81rgen\r\n' >"$corpus/cp437.usr"
      printf '\xef\xbb\xbfDL1ABC\nIC-7300\nDIPOL\nJ\xc3\xbcrgen\n' >"$corpus/utf8.usr" ;;
  esac
}

for fuzzer in "${fuzzers[@]}"; do
  mkdir -p "$scratch/$fuzzer"
  seed_corpus "$scratch/$fuzzer"
  if ! (cd "$scratch" && "$root/build-fuzz/tests/fuzz/$fuzzer" -max_total_time="$seconds" \
    -timeout="$hang_seconds" -artifact_prefix="$artifacts/" "$fuzzer" >"$scratch/$fuzzer.log" 2>&1); then
    tail -n 40 "$scratch/$fuzzer.log" >&2
    echo "$fuzzer found a failing input; it is kept in $artifacts" >&2
    exit 1
  fi
  echo "$fuzzer: $(tail -n 1 "$scratch/$fuzzer.log")"
done
