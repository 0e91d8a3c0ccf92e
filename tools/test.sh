#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test, in the
# folder build-test, apart from tools/run.sh's build. BUILD_DIR and CMAKE_ARGS choose another
# build, for example the sanitizer one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-test}"
bash "$root/tools/deps.sh" test
# shellcheck disable=SC2086
cmake -S "$root" -B "$build" -G Ninja -DTORVEN_TESTS=ON -DTORVEN_WERROR=ON ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
