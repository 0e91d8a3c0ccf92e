#!/usr/bin/env bash
# Checks the manual page: "lint PAGE" fails on any warning of groff or mandoc; "options PAGE
# PROGRAM" fails, naming each one, on an option that PROGRAM --help lists and the page's OPTIONS
# section has no item for, and on a version in the page's title other than PROGRAM --version's.
set -euo pipefail

lint() {
  local page=$1 out status=0
  out=$(groff -man -ww -z "$page" 2>&1) || status=$?
  if [ "$status" -ne 0 ] || [ -n "$out" ]; then
    printf 'groff -man -ww -z %s (exit %d):\n%s\n' "$page" "$status" "$out" >&2
    return 1
  fi
  out=$(mandoc -Tlint "$page" 2>&1) || status=$?
  if [ "$status" -ne 0 ] || [ -n "$out" ]; then
    printf 'mandoc -Tlint %s (exit %d):\n%s\n' "$page" "$status" "$out" >&2
    return 1
  fi
}

options() {
  local page=$1 program=$2 help tags option missing=0
  help=$("$program" --help)
  # The item tags of OPTIONS: the line after each .TP, roff's escaped hyphens and quotes undone.
  tags=$(awk '/^\.SH/ { inside = ($2 == "OPTIONS") } inside && previous ~ /^\.TP/ { print }
              { previous = $0 }' "$page" | sed -e 's/\\-/-/g' -e 's/"/ /g')
  [ -n "$tags" ] || { echo "$page: no items in an OPTIONS section" >&2; return 1; }
  # An option in the help starts a word: after a blank or an opening bracket.
  while read -r option; do
    if ! grep -qE -- "^\.[A-Z]+ (.* )?$option( |,|$)" <<<"$tags"; then
      echo "$page: OPTIONS has no item for $option, which --help lists" >&2
      missing=$((missing + 1))
    fi
  done < <(grep -oE -- '(^|[[:space:][])--?[A-Za-z][A-Za-z0-9-]*' <<<"$help" |
           sed -E 's/^[[:space:][]+//' | sort -u)
  # The title's "torven X.Y" and the last word of "TORVEN ver X.Y".
  local titled given
  titled=$(sed -nE 's/^\.TH .*"torven ([^"]*)".*/\1/p' "$page")
  given=$("$program" --version | awk '{ print $NF }')
  if [ "$titled" != "$given" ]; then
    echo "$page: the title says version ${titled:-none}, $program --version $given" >&2
    missing=$((missing + 1))
  fi
  [ "$missing" -eq 0 ]
}

case "${1:-} $#" in
  "lint 2") lint "$2" ;;
  "options 3") options "$2" "$3" ;;
  *) echo "usage: $0 lint PAGE | options PAGE PROGRAM" >&2; exit 2 ;;
esac
