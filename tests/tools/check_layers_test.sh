#!/usr/bin/env bash
# Plants includes in a small fake source tree and checks that tools/check_layers.sh fails on each
# one that breaks the layer order, naming its file and line, and passes on the allowed ones.
set -euo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tools/check_layers.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
# expect <"pass" or the file:line the check must name> <file under src/> <line 2 of that file>
expect() {
  local want=$1 file=$2 include=$3 tree="$scratch/$RANDOM$RANDOM/src" status=0
  mkdir -p "$tree/$(dirname "$file")" "$tree/terminal"
  printf '// a planted file\n%s\n' "$include" >"$tree/$file"
  echo '#include <curses.h>' >"$tree/terminal/terminal_caps.cpp"
  bash "$check" "$tree" >"$scratch/out" 2>&1 || status=$?
  if [ "$want" = pass ]; then
    [ "$status" -eq 0 ] && return
  elif [ "$status" -eq 1 ] && grep -qF "src/$want:" "$scratch/out"; then
    return
  fi
  echo "FAIL: $file with '$include': wanted $want, got exit $status:" >&2
  cat "$scratch/out" >&2
  failures=$((failures + 1))
}

expect labels/x.cpp:2 labels/x.cpp '#include "app/state.h"'
expect labels/x.cpp:2 labels/x.cpp '#include "records/user_file.h"'
expect model/x.h:2 model/x.h '  #  include "screen/popup.h"'
expect console/x.cpp:2 console/x.cpp '#include "screen/popup.h"'
expect screen/x.cpp:2 screen/x.cpp '#include <curses.h>'
expect app/x.cpp:2 app/x.cpp '#include <ncursesw/ncurses.h>'
expect entry/x.h:2 entry/x.h '#include <term.h>'
expect extra/ extra/x.cpp '#include "console/console.h"'
expect records/x.cpp:2 records/x.cpp '#include "extra/thing.h"'
expect x.cpp:2 x.cpp '#include "console/console.h"'
expect pass labels/x.cpp '#include "labels/label_layout.h"'
expect pass labels/x.cpp '#include "model/label_settings.h"'
expect pass app/x.cpp '#include "console/console.h"'
expect pass app/x.cpp '#include "adif/reader.h"'
expect pass adif/x.cpp '#include "sheets/sheet.h"'
expect pass screen/x.cpp '#include <string>'
expect pass screen/x.cpp '// #include "app/state.h" is what this file must never do'

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
