#!/usr/bin/env bash
# Plants includes, links and table lines in a small fake source tree with its own layer table and
# checks that tools/check_layers.sh fails on each one that breaks the layers, naming its file and
# line, and passes on the allowed ones.
set -euo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tools/check_layers.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The fake tree's table; a case may put other lines in place of the one with its key (before ':').
table_lines=(
  '# a layer table for the test'
  'app: adif records labels'
  'adif: model files'
  'records: model screen'
  'labels: model screen'
  'model: console'
  'screen: console'
  'sheets: printers files'
  'terminal: devices'
  'console: devices'
  'printers: files'
  'files: devices'
  'devices:'
  ''
  '<curses.h> <ncurses.h> <term.h> <ncurses/*> <ncursesw/*>: terminal'
  '<cups/*>: printers'
)

# write_tree <folder> <key of the table line to replace> <its replacement>: the fake tree and its
# table in that folder, with the outside headers and links the table allows, and in each folder a
# header that includes every folder the unchanged table has it build on.
write_tree() {
  local root=$1 key=$2 replacement=$3 line folder base
  mkdir -p "$root/src"
  for line in "${table_lines[@]}"; do
    if [ -n "$key" ] && [ "${line%%:*}" = "$key" ]; then line=$replacement; fi
    printf '%s\n' "$line"
  done >"$root/layers.txt"
  for line in "${table_lines[@]}"; do
    folder=${line%%:*}
    [[ $folder =~ ^[a-z]+$ ]] || continue
    mkdir -p "$root/src/$folder"
    for base in ${line#*:}; do printf '#include "%s/uses.h"\n' "$base"; done \
      >"$root/src/$folder/uses.h"
  done
  echo '#include <curses.h>' >"$root/src/terminal/terminal_caps.cpp"
  echo '#include <cups/cups.h>' >"$root/src/printers/cups_library.h"
  printf '%s\n' 'torven_subsystem(app torven_adif torven_records' \
    '                 torven_labels torven_files torven_devices)' \
    'add_executable(torven main.cpp)' 'target_link_libraries(torven PRIVATE torven_app)' \
    >"$root/src/app/CMakeLists.txt"
}

failures=0 cases=0
# expect <"pass", or the file:line the check must name (src/'s file, or layers.txt:line)> <file
# under src/, or layers.txt> <line 2 of that file (@SRC@ for the fake src/), or the table's line in
# place of the one with its key> [a text the problem's line must also hold]
expect() {
  local want=$1 file=$2 planted=$3 reason=${4-} root status=0 named
  cases=$((cases + 1))
  root="$scratch/$cases"
  planted=${planted//@SRC@/$root/src}
  if [ "$file" = layers.txt ]; then
    write_tree "$root" "${planted%%:*}" "$planted"
  else
    write_tree "$root" "" ""
    mkdir -p "$root/src/$(dirname "$file")"
    case $file in
      *CMakeLists.txt) printf '# a planted file\n%s\n' "$planted" >"$root/src/$file" ;;
      *) printf '// a planted file\n%s\n' "$planted" >"$root/src/$file" ;;
    esac
  fi
  case $want in
    layers.txt:*) named="/$want:" ;;
    *) named="src/$want:" ;;
  esac
  bash "$check" "$root/src" "$root/layers.txt" >"$scratch/out" 2>&1 || status=$?
  if [ "$want" = pass ]; then
    [ "$status" -eq 0 ] && return
  elif [ "$status" -eq 1 ] && grep -F -- "$named" "$scratch/out" | grep -qF -- "$reason"; then
    return
  fi
  echo "FAIL: $file with '$planted': wanted $want, got exit $status:" >&2
  cat "$scratch/out" >&2
  failures=$((failures + 1))
}

# Includes up, sideways, or down to a folder not built on.
expect labels/x.cpp:2 labels/x.cpp '#include "app/state.h"'
expect labels/x.cpp:2 labels/x.cpp '#include "records/user_file.h"'
expect model/x.h:2 model/x.h '  #  include "screen/popup.h"'
expect console/x.cpp:2 console/x.cpp '#include "screen/popup.h"'
expect adif/x.cpp:2 adif/x.cpp '#include "sheets/sheet.h"'
expect labels/x.h:2 labels/x.h '#include <app/state.h>'
expect labels/x.h:2 labels/x.h $'#\tinclude\t<records/user_file.h>'
expect labels/x.cpp:2 labels/x.cpp '#include_next <app/state.h>'
expect labels/x.cpp:2 labels/x.cpp '#/* the state */include /* of the program */ "app/state.h"'
# Every source and header extension.
expect labels/extra.hpp:2 labels/extra.hpp '#include "app/state.h"'
expect labels/x.inl:2 labels/x.inl '#include <app/state.h>'
expect labels/x.C:2 labels/x.C '#include "records/user_file.h"'
expect labels/x.tpp:2 labels/x.tpp '#include "app/state.h"'
# Relative paths, and paths that leave src/.
expect labels/x.cpp:2 labels/x.cpp '#include "../app/state.h"' 'include app/'
expect labels/deep/x.h:2 labels/deep/x.h '#include "../../records/user_file.h"' 'include records/'
expect labels/x.cpp:2 labels/x.cpp '#include "labels/../app/state.h"' 'include app/'
expect labels/x.cpp:2 labels/x.cpp '#include <model/../app/state.h>' 'include app/'
expect labels/x.cpp:2 labels/x.cpp '#include "@SRC@/app/state.h"' 'include app/'
expect labels/x.cpp:2 labels/x.cpp '#include "../../tests/support/fake_devices.h"' 'outside src/'
# Outside libraries' headers outside the folder that wraps them.
expect screen/x.cpp:2 screen/x.cpp '#include <curses.h>'
expect app/x.cpp:2 app/x.cpp '#include <ncursesw/ncurses.h>'
expect records/x.h:2 records/x.h '#include <term.h>'
expect sheets/x.cpp:2 sheets/x.cpp '#include <cups/ipp.h>'
# Folders and files the table does not place.
expect extra/ extra/x.cpp '#include "console/console.h"'
expect records/x.cpp:2 records/x.cpp '#include "extra/thing.h"'
expect x.cpp x.cpp '#include "console/console.h"'
expect x.hh x.hh 'int x;'
# Libraries linked up, sideways or unknown.
expect labels/CMakeLists.txt:2 labels/CMakeLists.txt 'torven_subsystem(labels torven_app)'
expect labels/CMakeLists.txt:3 labels/CMakeLists.txt $'torven_subsystem(labels torven_model\n                 torven_records)'
expect model/CMakeLists.txt:2 model/CMakeLists.txt 'target_link_libraries(torven_model PUBLIC torven_screen)'
expect adif/CMakeLists.txt:2 adif/CMakeLists.txt 'TARGET_LINK_LIBRARIES(torven_adif "$<BUILD_INTERFACE:torven_sheets>")'
expect labels/CMakeLists.txt:2 labels/CMakeLists.txt 'link_libraries(torven_app)' 'torven_labels links'
expect CMakeLists.txt:2 CMakeLists.txt 'link_libraries(torven_files)'
expect labels/CMakeLists.txt:2 labels/CMakeLists.txt 'torven_subsystem(labels torven_radio)'
expect labels/CMakeLists.txt:2 labels/CMakeLists.txt 'target_link_libraries(torven_radio PUBLIC torven_files)'
expect labels/CMakeLists.txt:2 labels/CMakeLists.txt 'torven_subsystem(records torven_model)'
# A broken table.
expect layers.txt:6 layers.txt 'model: console labels'
expect layers.txt:6 layers.txt 'model: model'
expect layers.txt:6 layers.txt 'model: console radio'
expect layers.txt:7 layers.txt $'model: console\nmodel: console'
expect layers.txt:14 layers.txt $'devices:\nghost:'
expect layers.txt:16 layers.txt '<cups/*>: radio'
# Table lines nothing uses: a base no file includes and none needs, headers no file includes.
expect layers.txt:6 layers.txt 'model: console screen' 'builds on screen'
expect layers.txt:3 adif/uses.h '#include "files/uses.h"' 'builds on model'
expect layers.txt:2 app/uses.h $'#include "adif/uses.h"\n#include "records/uses.h"' 'on labels'
expect layers.txt:17 layers.txt $'<cups/*>: printers\n<expat.h>: printers' 'expat.h'
# What the layers allow.
expect pass adif/uses.h $'#include "console/console.h"\n#include "files/uses.h"'
expect pass labels/x.cpp '#include "labels/label_layout.h"'
expect pass labels/x.cpp '#include "model/label_settings.h"'
expect pass labels/x.cpp '#include <devices/terminal.h>'
expect pass app/x.cpp '#include "files/text_file.h"'
expect pass labels/x.hpp '#include "../model/label_settings.h"'
expect pass labels/x.cpp '#include "label_layout.h"'
expect pass screen/x.cpp '#include <string>'
expect pass screen/x.cpp '#include <sys/stat.h>'
expect pass printers/x.cpp '#include <cups/ipp.h>'
expect pass screen/x.cpp '// #include "app/state.h" is what this file must never do'
expect pass labels/CMakeLists.txt $'torven_subsystem(labels torven_model # torven_app\n                 torven_devices ${CMAKE_DL_LIBS})'

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
