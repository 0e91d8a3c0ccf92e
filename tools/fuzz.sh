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
for fuzzer in "${fuzzers[@]}"; do
  mkdir -p "$scratch/$fuzzer"
  if ! (cd "$scratch" && "$root/build-fuzz/tests/fuzz/$fuzzer" -max_total_time="$seconds" \
    -timeout="$hang_seconds" -artifact_prefix="$artifacts/" "$fuzzer" >"$scratch/$fuzzer.log" 2>&1); then
    tail -n 40 "$scratch/$fuzzer.log" >&2
    echo "$fuzzer found a failing input; it is kept in $artifacts" >&2
    exit 1
  fi
  echo "$fuzzer: $(tail -n 1 "$scratch/$fuzzer.log")"
done
