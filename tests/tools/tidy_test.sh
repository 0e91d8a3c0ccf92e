#!/usr/bin/env bash
# Runs tools/tidy.sh with the project's .clang-tidy on a small fake tree and checks that it fails on
# a planted finding, naming its check, passes once the finding is gone, leaves out files beyond
# src/, tests/ and bench/, and fails when clang-tidy would not take the tree's checks.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT

mkdir -p "$fake/tools" "$fake/src/text" "$fake/other" "$fake/stub"
cp "$root/tools/tidy.sh" "$fake/tools/"
cp "$root/.clang-tidy" "$fake/"
# The packages are the real tree's concern, not the fake one's.
printf '#!/usr/bin/env bash\n' >"$fake/tools/deps.sh"
cat >"$fake/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(fake LANGUAGES CXX)
set(taken_and_unused ${TORVEN_TESTS} ${TORVEN_WERROR})
add_library(fake src/text/fake.cpp other/outside.cpp)
EOF
planted='int* Nothing() { return 0; }'
printf '%s\n' "$planted" >"$fake/other/outside.cpp"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run_tidy <file holding the output> [PATH before the system's]: tidy.sh's status on the fake tree.
run_tidy() {
  local status=0
  PATH="${2:+$2:}$PATH" BUILD_DIR="$fake/build" TIDY_JOBS=2 bash "$fake/tools/tidy.sh" >"$1" 2>&1 ||
    status=$?
  return $status
}

printf '%s\n' "$planted" >"$fake/src/text/fake.cpp"
if run_tidy "$fake/found.txt"; then
  fail "a null pointer written 0 passed"
elif ! grep -q 'src/text/fake.cpp:1:.*\[modernize-use-nullptr' "$fake/found.txt"; then
  fail "the finding was not named:"; cat "$fake/found.txt" >&2
fi
if grep -q 'other/outside.cpp' "$fake/found.txt"; then
  fail "a file outside src/, tests/ and bench/ was checked"
fi

printf 'int* Nothing() { return nullptr; }\n' >"$fake/src/text/fake.cpp"
if ! run_tidy "$fake/clean.txt"; then
  fail "a clean tree failed:"; cat "$fake/clean.txt" >&2
fi

# A clang-tidy that lists no check of the configuration, as one that cannot read it would.
printf '#!/bin/sh\nexit 0\n' >"$fake/stub/clang-tidy"
chmod +x "$fake/stub/clang-tidy"
if run_tidy "$fake/stubbed.txt" "$fake/stub"; then
  fail "a clang-tidy that took no checks passed"
fi

[ "$failures" -eq 0 ] && echo "tidy.sh fails on findings and passes a clean tree"
exit $((failures > 0))
