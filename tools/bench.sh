#!/usr/bin/env bash
# Installs what is missing (dialog among it, for the figures beside TORVEN's), builds the release
# program with the benchmarks in the folder build-bench and runs the whole-program benchmark;
# arguments name other torven binaries to measure in the same run, as for a before and after.
# Not part of the test run: the figures are printed, never checked.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
bash "$root/tools/deps.sh" bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORVEN_TESTS=ON >/dev/null
cmake --build "$build" --target torven program_bench torven_bench
"$build/bench/program_bench" "$@"
