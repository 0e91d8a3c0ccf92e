#!/usr/bin/env bash
# Lists what the compiler read for each file of src/ in a build: its dependency files (*.o.d, the
# Makefile generator's) and Ninja's log of them (Ninja reads and deletes the files themselves).
# Usage: build_dependencies.sh BUILD_DIR SRC_DIR [ANOTHER_NAME_OF_SRC_DIR]. One line a dependency
# under src/, the compiled file's own included, as <object> TAB <source> TAB <dependency>, both
# paths relative to src/; the object is the file whose time says when the list was written.
# Records Ninja itself calls stale are left out. Exit 2 when the build cannot be read.
set -euo pipefail
build=$1
shift
[ -d "$build" ] || {
  echo "build_dependencies: no build folder $build" >&2
  exit 2
}
build=$(cd "$build" && pwd -P)

# One record a line on awk's input: <object> TAB <dependency> TAB <dependency> ..., the compiled
# file first among its dependencies, as both the compiler and Ninja write them.
# shellcheck disable=SC2016 # the programs are awk's
read_dependency_files() {
  find "$build" -name '*.o.d' -type f -print0 | xargs -0 -r awk '
    function flush() {
      if (record != "") print record
      record = ""
    }
    FNR == 1 { flush() }
    {
      line = $0
      continued = sub(/\\$/, "", line)
      # An escaped space belongs to the name: keep it from splitting.
      gsub(/\\ /, "\001", line)
      n = split(line, words, /[ \t]+/)
      for (i = 1; i <= n; i++) {
        word = words[i]
        if (word == "") continue
        if (record == "") {
          if (word !~ /:$/) continue
          record = FILENAME
          continue
        }
        if (word ~ /:$/) { flush(); if (!continued) break; continue }
        gsub(/\001/, " ", word)
        record = record "\t" word
      }
      if (!continued) flush()
    }
    END { flush() }'
}
read_ninja_log() {
  [ -f "$build/.ninja_deps" ] && [ -f "$build/build.ninja" ] || return 0
  command -v ninja >/dev/null || {
    echo "build_dependencies: $build is a Ninja build, and ninja is not on the path" >&2
    return 2
  }
  ninja -C "$build" -t deps | awk -v build="$build" '
    function flush() {
      if (record != "" && valid) print record
      record = ""
    }
    /^[^ \t]/ {
      flush()
      object = $0
      sub(/: #deps .*/, "", object)
      valid = ($0 ~ /\(VALID\)[ \t]*$/)
      record = (object ~ /^\//) ? object : build "/" object
      next
    }
    /^[ \t]+[^ \t]/ { dependency = $0; sub(/^[ \t]+/, "", dependency); record = record "\t" dependency }
    END { flush() }'
}

# Dependencies under src/ (by any of its names) relative to it; a relative one is the build's.
# shellcheck disable=SC2016
under_src() {
  awk -F '\t' -v build="$build" -v names="$(printf '%s\n' "$@")" '
    BEGIN { count = split(names, prefixes, "\n") }
    function folded(path,    parts, kept, n, k, i, out) {
      if (path !~ /^\//) path = build "/" path
      n = split(path, parts, "/")
      k = 0
      for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (k > 0) k--; continue }
        kept[++k] = parts[i]
      }
      out = ""
      for (i = 1; i <= k; i++) out = out "/" kept[i]
      return out
    }
    function relative(path,    i) {
      for (i = 1; i <= count; i++)
        if (index(path, prefixes[i] "/") == 1) return substr(path, length(prefixes[i]) + 2)
      return ""
    }
    {
      source = relative(folded($2))
      if (source == "") next
      for (i = 2; i <= NF; i++) {
        dependency = relative(folded($i))
        if (dependency != "") print $1 "\t" source "\t" dependency
      }
    }'
}

names=()
for name in "$@"; do
  [ -d "$name" ] && names+=("$(cd "$name" && pwd -P)" "$(cd "$name" && pwd -L)")
done
{
  read_dependency_files || exit 2
  read_ninja_log || exit 2
} | under_src "${names[@]}"
