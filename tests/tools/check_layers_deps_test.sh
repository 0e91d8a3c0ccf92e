#!/usr/bin/env bash
# Compiles a tiny fake tree with the compiler's dependency files (-MD, and Ninja's log of them)
# and checks that tools/check_layers.sh fails on a header reached through a macro include, which
# the includes' text hides, and passes where every header read is one the folder reaches.
set -euo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tools/check_layers.sh"
compiler=${CXX:-c++}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0 cases=0
fault() {
  echo "FAIL: $1" >&2
  [ ! -f "$scratch/out" ] || cat "$scratch/out" >&2
  failures=$((failures + 1))
}

# new_tree <name>: a tree where high builds on mid and mid on low, each with a header, and side
# alone; the tree's folder into `root`.
new_tree() {
  root="$scratch/$1"
  mkdir -p "$root/src/high" "$root/src/mid" "$root/src/low" "$root/src/side" "$root/build"
  printf '%s\n' 'high: mid' 'mid: low' 'side:' 'low:' >"$root/layers.txt"
  printf '#pragma once\n#include "mid/mid.h"\n' >"$root/src/high/high.h"
  printf '#pragma once\n#include "low/low.h"\n' >"$root/src/mid/mid.h"
  printf '#pragma once\ninline int Low() { return 1; }\n' >"$root/src/low/low.h"
  printf '#include "high/high.h"\nint High() { return Low(); }\n' >"$root/src/high/high.cpp"
  printf '#include "mid/mid.h"\nint Mid() { return Low(); }\n' >"$root/src/mid/mid.cpp"
  # side/ builds on nothing: only a macro's include reaches low/.
  printf '#define SIDE_HEADER "low/low.h"\n#include SIDE_HEADER\nint Side() { return Low(); }\n' \
    >"$root/src/side/side.cpp"
}

# compile <file under src/>: its object and dependency file, as a Makefile build leaves them; run
# from the build folder with relative paths, which the dependency file then keeps.
compile() {
  local object="$root/build/${1%.*}.o"
  mkdir -p "$(dirname "$object")"
  (cd "$root/build" && "$compiler" -std=c++20 -I../src -MD -MF "$object.d" -c "../src/$1" \
    -o "$object") || fault "$compiler could not compile $1"
}

# run_check <wanted exit status> <what the output must hold> <what it is> [check's options]
run_check() {
  local want=$1 holds=$2 what=$3 status=0
  shift 3
  cases=$((cases + 1))
  bash "$check" "$@" "$root/src" "$root/layers.txt" >"$scratch/out" 2>&1 || status=$?
  if [ "$status" -ne "$want" ] || ! grep -qF -- "$holds" "$scratch/out"; then
    fault "$what: wanted exit $want and '$holds'"
  fi
}

# The headers reached through allowed ones, high's own low/ among them, pass.
new_tree clean
printf '#include "low/low.h"\nint Side() { return 0; }\n' >"$root/src/side/side.cpp"
printf '%s\n' 'high: mid' 'mid: low' 'side: low' 'low:' >"$root/layers.txt"
for file in high/high.cpp mid/mid.cpp side/side.cpp; do compile "$file"; done
run_check 0 "dependencies of 3 file(s)" "a clean tree" --build "$root/build"

# A macro's include of a folder not built on: its text passes, what the compiler read does not.
new_tree macro
run_check 0 "without the compiler's dependency files" "the macro's include without a build"
for file in high/high.cpp mid/mid.cpp side/side.cpp; do compile "$file"; done
run_check 1 "src/side/side.cpp: the compiler read src/low/low.h, and side/ may not include low/" \
  "the macro's include" --build "$root/build"
# Once the file has changed since the build, its list is the old file's: left out.
touch -d '2000-01-01' "$root/build/side/side.o.d"
run_check 0 "1 left out" "a dependency file older than its source" --build "$root/build"
run_check 0 "holds none of these sources" "a build with no dependency files" --build "$root/src"

# Ninja reads the dependency files into its log and deletes them: the check reads the log.
if command -v ninja >/dev/null; then
  new_tree ninja
  # shellcheck disable=SC2016 # $out and $in are Ninja's
  printf '%s\n' 'rule cxx' \
    "  command = $compiler -std=c++20 -I../src -MD -MF \$out.d -c \$in -o \$out" \
    '  depfile = $out.d' '  deps = gcc' \
    'build side.o: cxx ../src/side/side.cpp' 'build high.o: cxx ../src/high/high.cpp' \
    >"$root/build/build.ninja"
  ninja -C "$root/build" >"$scratch/out" 2>&1 || fault "ninja could not build the fake tree"
  [ ! -e "$root/build/side.o.d" ] || fault "ninja kept its dependency files: the log goes untried"
  run_check 1 "src/side/side.cpp: the compiler read src/low/low.h" "the macro's include, by \
Ninja's log" --build "$root/build"
else
  echo "ninja is not installed: its log of the dependencies is not tried" >&2
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures of $cases case(s) failed" >&2
  exit 1
fi
