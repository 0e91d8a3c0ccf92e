#!/usr/bin/env bash
# The full reliability sweep: the fault cases, the ways out and the log's promises (its queue,
# order, refusals, kills, stops and labels in flight) end to end, a soak of SOAK_KEYS random keys
# (default 20000) on a pseudo-terminal, then every fuzzer for FUZZ_SECONDS (default 300). CI runs
# the same with a short soak and short fuzzer runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-test"  # the build of tools/test.sh, with the tests

bash "$root/tools/deps.sh" test
cmake -S "$root" -B "$build" -G Ninja -DTORVEN_TESTS=ON >/dev/null
cmake --build "$build"
TORVEN_SOAK_KEYS="${SOAK_KEYS:-20000}" "$build/tests/e2e/e2e_tests" \
  --gtest_filter='FaultsE2eTest.*:FifoPrinterE2eTest.*:HungCupsE2eTest.*:WaysOut/*:IgnoredSignalE2eTest.*:Log*E2eTest.*:*/Log*E2eTest.*:LabelInFlightE2eTest.*:SoakE2eTest.*'
bash "$root/tools/fuzz.sh" "${FUZZ_SECONDS:-300}"
echo "sweep passed"
