#!/usr/bin/env bash
# Plants faults in copies of the manual page and in a program's --help, and checks that
# tools/check_manual.sh fails on each, naming it, and passes on the page as it is.
# Usage: check_manual_test.sh PAGE PROGRAM
set -euo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tools/check_manual.sh"
page=$1 program=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
# expect <"pass" or a text the failure must name> <check arguments...>
expect() {
  local want=$1 status=0
  shift
  bash "$check" "$@" >"$scratch/out" 2>&1 || status=$?
  if [ "$want" = pass ]; then
    [ "$status" -eq 0 ] && return
  elif [ "$status" -ne 0 ] && grep -qF -- "$want" "$scratch/out"; then
    return
  fi
  echo "FAIL: check_manual.sh $*: wanted $want, got exit $status:" >&2
  cat "$scratch/out" >&2
  failures=$((failures + 1))
}
# plant NAME SED-SCRIPT: a copy of the page changed by the script.
plant() {
  sed -e "$2" "$page" >"$scratch/$1"
  cmp -s "$page" "$scratch/$1" && { echo "FAIL: planting $1 changed nothing" >&2; exit 1; }
  echo "$scratch/$1"
}

expect pass lint "$page"
expect pass options "$page" "$program"

# groff and mandoc each warn on something the other lets pass.
expect "groff" lint "$(plant unknown_macro.1 '/^\.SH NAME/i .XY unknown')"
expect "mandoc" lint "$(plant trailing_blank.1 's/^\(torven \\- .*\)$/\1 /')"

# A page left at an older version.
expect "the title says version 0.9" options "$(plant old_version.1 's/"torven [^"]*"/"torven 0.9"/')" "$program"

# An item taken out of OPTIONS, and an option that only the help knows.
expect "no item for --rows" options "$(plant no_rows.1 '/^\.BI \\-\\-rows/d')" "$program"
printf '#!/bin/sh\necho "  --frobnicate   a new option"\necho "  -Z DIR         another"\n' \
  >"$scratch/newer"
chmod +x "$scratch/newer"
expect "no item for --frobnicate" options "$page" "$scratch/newer"
expect "no item for -Z" options "$page" "$scratch/newer"

if [ "$failures" -ne 0 ]; then
  echo "$failures planted fault(s) not caught as wanted" >&2
  exit 1
fi
echo "check_manual.sh caught every planted fault"
