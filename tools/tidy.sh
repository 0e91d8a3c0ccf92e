#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every translation unit of src/, tests/ and
# bench/, in parallel, and fails on any finding. It reads the compile commands of the build in
# BUILD_DIR (build-tidy unless told), which it configures with the tests but never builds.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-tidy}"
jobs="${TIDY_JOBS:-$(nproc)}"
bash "$root/tools/deps.sh" test

# A clang-tidy that is missing, or that cannot read the configuration and would fall back to its
# default checks, must fail the step rather than pass it with nothing checked.
if ! command -v clang-tidy >/dev/null; then
  echo "tidy.sh: clang-tidy is missing; install it with bash tools/deps.sh test" >&2
  exit 1
fi
if ! (cd "$root" && clang-tidy --list-checks 2>&1) | grep -q '^ *bugprone-use-after-move$'; then
  echo "tidy.sh: clang-tidy does not take the checks of $root/.clang-tidy" >&2
  exit 1
fi

# shellcheck disable=SC2086
cmake -S "$root" -B "$build" -G Ninja -DTORVEN_TESTS=ON -DTORVEN_WERROR=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON ${CMAKE_ARGS:-} >/dev/null
commands="$build/compile_commands.json"
mapfile -t units < <(sed -n 's/^ *"file": "\(.*\)",\?$/\1/p' "$commands" |
  grep -E "^$root/(src|tests|bench)/" | sort -u)
if [ ${#units[@]} -eq 0 ]; then
  echo "tidy.sh: $commands names no file of src/, tests/ or bench/" >&2
  exit 1
fi

# Each unit's output is held until it ends, so parallel findings do not interleave, and a unit
# says nothing when it is clean. GCC's own warning options mean nothing to clang's parser.
check_unit() {
  local output
  if ! output=$(clang-tidy -p "$1" --quiet --extra-arg=-Wno-unknown-warning-option "$2" 2>&1); then
    printf '%s\n' "$output"
    return 1
  fi
}
export -f check_unit
if ! printf '%s\0' "${units[@]}" |
  xargs -0 -n 1 -P "$jobs" bash -c 'check_unit "$@"' _ "$build"; then
  echo "tidy.sh: clang-tidy found the problems above (or could not run)" >&2
  exit 1
fi
echo "tidy.sh: ${#units[@]} translation units clean"
