#!/usr/bin/env bash
# Holds src/ to the layer table (tools/layers.txt): every include and every library link reaches
# only folders its own builds on, what the compiler read in a build too, outside libraries' headers
# stay in the folder wrapping them, and the table lists nothing the tree does not use.
# Usage: check_layers.sh [--build BUILD_DIR] [SRC_DIR [TABLE]]; the repository's src/ and
# tools/layers.txt by default, and with them the build tools/run.sh makes, build/.
# Exit 1 on problems, each named on a line of its own; 2 when the tree or the table cannot be read.
set -euo pipefail
tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="" build_named=false
if [ "${1-}" = --build ]; then
  [ "$#" -ge 2 ] || {
    echo "check_layers: --build names a build folder" >&2
    exit 2
  }
  build=$2 build_named=true
  shift 2
fi
[ "$#" -ne 0 ] || $build_named || build=$tools/../build
src=${1:-$tools/../src}
table=${2:-$tools/layers.txt}
table_name=${2:-tools/layers.txt}

# Every C and C++ source and header, compared without case (.C and .H are C++ too).
source_extensions=(c cc cpp cxx c++ cppm ixx h hh hpp hxx h++ inc inl ipp tpp)
directive='^[[:space:]]*#[[:space:]]*(include_next|include|import)[[:space:]]*([<"])([^>"]*)[>"]'

cannot_read() {
  echo "check_layers: $1" >&2
  exit 2
}
[ -d "$src" ] || cannot_read "no source folder $src"
if [ ! -f "$table" ] || [ ! -r "$table" ]; then cannot_read "no layer table $table"; fi
src=$(cd "$src" && pwd -P)

errors=0
fail() {
  echo "$1" >&2
  errors=$((errors + 1))
}

# The table: rows of folders, then rules of outside headers.
declare -A row_of builds_on reach rule_text rule_used
folders=()
rule_patterns=() rule_folders=() rule_rows=()
row=0
while IFS= read -r text || [ -n "$text" ]; do
  row=$((row + 1))
  text=${text%%#*}
  read -ra words <<<"${text//:/ : }"
  [ "${#words[@]}" -ne 0 ] || continue
  where="$table_name:$row"
  if [[ ${words[0]} == \<* ]]; then
    # <header> ...: folder
    rule=("${words[@]}")
    count=${#rule[@]}
    if [ "$count" -lt 3 ] || [ "${rule[count - 2]}" != : ]; then
      fail "$where: an outside headers' line names one folder after its colon: $text"
      continue
    fi
    rule_text[$row]=$text
    for pattern in "${rule[@]:0:count-2}"; do
      if [[ $pattern =~ ^\<([^\<\>]+)\>$ ]]; then
        rule_patterns+=("${BASH_REMATCH[1]}")
        rule_folders+=("${rule[count - 1]}")
        rule_rows+=("$row")
      else
        fail "$where: $pattern is no header in angle brackets"
      fi
    done
    continue
  fi
  folder=${words[0]}
  if [ "${#words[@]}" -lt 2 ] || [ "${words[1]}" != : ] || [[ ! $folder =~ ^[A-Za-z0-9_.-]+$ ]] ||
    [[ " ${words[*]:2} " == *" : "* ]]; then
    fail "$where: not a line of the table (a folder, a colon, the folders it builds on): $text"
    continue
  fi
  if [ -n "${row_of[$folder]+set}" ]; then
    fail "$where: $folder listed twice, first on line ${row_of[$folder]}"
    continue
  fi
  row_of[$folder]=$row
  builds_on[$folder]="${words[*]:2}"
  folders+=("$folder")
done <"$table" || cannot_read "cannot read the layer table $table"

# A folder builds only on folders below it, which leaves no room for a circle.
declare -A sound_bases
for folder in "${folders[@]}"; do
  where="$table_name:${row_of[$folder]}"
  [ -d "$src/$folder" ] || fail "$where: $folder is listed, but src/$folder/ does not exist"
  for base in ${builds_on[$folder]}; do
    if [ "$base" = "$folder" ]; then
      fail "$where: $folder builds on itself, a circle"
    elif [ -z "${row_of[$base]+set}" ]; then
      fail "$where: $folder builds on $base, a folder the table does not list"
    elif [ "${row_of[$base]}" -lt "${row_of[$folder]}" ]; then
      fail "$where: $folder builds on $base, listed above it: a folder builds only on lower ones"
    else
      sound_bases[$folder]+=" $base"
    fi
  done
done
# Bottom up, so that every folder a row builds on already knows what it reaches.
for ((i = ${#folders[@]} - 1; i >= 0; i--)); do
  folder=${folders[i]}
  reach[$folder]=" $folder "
  for base in ${sound_bases[$folder]-}; do reach[$folder]+="${reach[$base]}"; done
done
for i in "${!rule_patterns[@]}"; do
  [ -n "${row_of[${rule_folders[i]}]+set}" ] || fail "$table_name:${rule_rows[i]}: \
<${rule_patterns[i]}> kept to ${rule_folders[i]}, a folder the table does not list"
done

# may_reach FROM TO: whether folder FROM may include or link folder TO.
may_reach() {
  [[ ${reach[$1]} == *" $2 "* ]]
}
# The folders each folder's files include directly, by the include's text.
declare -A includes_from

for dir in "$src"/*/; do
  [ -d "$dir" ] || continue
  folder=$(basename "$dir")
  [ -n "${row_of[$folder]+set}" ] ||
    fail "src/$folder/: a folder the layer table $table_name does not list"
done

# normalise PATH: sets `normalised` to PATH relative to src/ with . and .. folded away; a path that
# leaves src/ keeps its leading `..`.
normalise() {
  local part
  local -a parts kept=()
  IFS=/ read -ra parts <<<"$1"
  for part in "${parts[@]}"; do
    case $part in
      '' | .) ;;
      ..)
        if [ "${#kept[@]}" -ne 0 ] && [ "${kept[-1]}" != .. ]; then
          unset 'kept[-1]'
        else
          kept+=(..)
        fi
        ;;
      *) kept+=("$part") ;;
    esac
  done
  local IFS=/
  normalised="${kept[*]}"
}

name_args=()
for extension in "${source_extensions[@]}"; do name_args+=(-o -iname "*.$extension"); done
sources=()
while IFS= read -r -d '' path; do
  sources+=("$path")
done < <(find "$src" -type f \( "${name_args[@]:1}" \) -print0)
wait $! || cannot_read "cannot list the sources under $src"
for path in "${sources[@]}"; do
  relative=${path#"$src"/}
  [ "$relative" != "${relative#*/}" ] ||
    fail "src/$relative: a source file outside every subsystem folder"
done

# grep ends with 1 when nothing matches, 2 when it could not read the tree.
includes=""
if [ "${#sources[@]}" -ne 0 ]; then
  includes=$(grep -nHE '^[[:space:]]*#.*(include|import)' -- "${sources[@]}") ||
    [ $? -eq 1 ] || cannot_read "cannot read the sources under $src"
fi
while IFS= read -r hit; do
  [ -n "$hit" ] || continue
  path=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  text=${rest#*:}
  relative=${path#"$src"/}
  from=${relative%%/*}
  where="src/$relative:$line"
  [ "$from" != "$relative" ] || continue # reported above as outside every folder
  [ -n "${row_of[$from]+set}" ] || continue # reported above as an unknown folder
  # Block comments may stand anywhere in the directive: `#/**/include`.
  directive_text=$text
  while [[ $directive_text == *'/*'*'*/'* ]]; do
    after=${directive_text#*'/*'}
    directive_text="${directive_text%%'/*'*} ${after#*'*/'}"
  done
  [[ $directive_text =~ $directive ]] || continue # a name from a macro
  quote=${BASH_REMATCH[2]}
  included=${BASH_REMATCH[3]}

  kept_to=""
  for i in "${!rule_patterns[@]}"; do
    # shellcheck disable=SC2053 # the table's patterns are globs
    if [[ $included == ${rule_patterns[i]} ]]; then
      kept_to=${rule_folders[i]}
      rule_used[${rule_rows[i]}]=1
      break
    fi
  done
  if [ -n "$kept_to" ]; then
    [ "$from" = "$kept_to" ] || fail "$where: $included outside src/$kept_to/: $text"
    continue
  fi

  # Where the compiler may look: src/ (every target's include path), and for quotes the
  # including file's own folder first.
  candidates=()
  if [[ $included == /* ]]; then
    case $included/ in
      "$src"/*) candidates+=("${included#"$src"/}") ;;
      *) candidates+=(..) ;;
    esac
  else
    candidates+=("$included")
    [ "$quote" = '<' ] || candidates+=("${relative%/*}/$included")
  fi
  inside=false
  for candidate in "${candidates[@]}"; do
    normalise "$candidate"
    if [ "$normalised" = .. ] || [ "${normalised#../}" != "$normalised" ]; then continue; fi
    inside=true
    to=${normalised%%/*}
    [ "$to" != "$normalised" ] || continue # a file directly in src/, reported if there is one
    if [ -z "${row_of[$to]+set}" ]; then
      # An angle include of no folder of src/ is the system's.
      [ "$quote" = '<' ] && [ ! -d "$src/$to" ] && continue
      fail "$where: includes from $to/, a folder the layer table does not list: $text"
    elif ! may_reach "$from" "$to"; then
      fail "$where: $from/ may not include $to/, which it does not build on: $text"
    else
      includes_from[$from]+=" $to "
    fi
  done
  $inside || fail "$where: includes a file outside src/: $text"
done <<<"$includes"

# Every library's links, from the CMake files' calls: one line an argument, as
# <file> <command> <argument number> <line of the argument> <argument>.
calls=$(
  # shellcheck disable=SC2016 # the program is awk's
  find "$src" -name CMakeLists.txt -type f -print0 | xargs -0 -r awk '
    FNR == 1 { depth = 0; word = ""; quoted = 0; last = "" }
    function flush() {
      if (word == "") return
      if (depth == 0) last = word
      else if (command != "") {
        argument++
        print FILENAME "\t" command "\t" argument "\t" word_line "\t" word
      }
      word = ""
    }
    {
      n = length($0)
      for (i = 1; i <= n; i++) {
        c = substr($0, i, 1)
        if (quoted) {
          if (c == "\\") { word = word substr($0, i, 2); i++ }
          else if (c == "\"") quoted = 0
          else word = word c
          continue
        }
        if (c == "#") break
        if (word == "") word_line = FNR
        if (c == "\"") quoted = 1
        else if (c == " " || c == "\t") flush()
        else if (c == "(") {
          flush()
          if (depth == 0) { command = tolower(last); argument = 0; last = "" }
          depth++
        } else if (c == ")") {
          flush()
          if (depth > 0 && --depth == 0) command = ""
        } else word = word c
      }
      if (quoted) word = word " "
      else flush()
    }'
) || cannot_read "cannot read the CMake files under $src"

# The torven_ libraries an argument names, as literal words (not ${variables}), into `named`.
named_libraries() {
  local rest=$1
  named=()
  while [[ $rest =~ (^|[^A-Za-z0-9_{])torven_([A-Za-z0-9_]+)(.*)$ ]]; do
    named+=("${BASH_REMATCH[2]}")
    rest=${BASH_REMATCH[3]}
  done
}

target=""
while IFS=$'\t' read -r path command argument line word; do
  [ -n "$path" ] || continue
  relative=${path#"$src"/}
  folder=${relative%%/*}
  [ "$folder" != "$relative" ] || folder=""
  where="src/$relative:$line"
  case $command in
    torven_subsystem | target_link_libraries | link_libraries) ;;
    *) continue ;;
  esac
  if [ "$argument" -eq 1 ] && [ "$command" != link_libraries ]; then
    target=""
    if [ "$command" = torven_subsystem ]; then
      target=$word
      [ -n "$folder" ] && [ "$target" != "$folder" ] &&
        fail "$where: torven_subsystem($target) in src/$folder/: a library takes its folder's name"
    elif [[ $word =~ ^torven_([A-Za-z0-9_]+)$ ]]; then
      target=${BASH_REMATCH[1]}
    fi
    [ -z "$target" ] || [ -n "${row_of[$target]+set}" ] || {
      fail "$where: torven_$target, a library the layer table does not know"
      target=""
    }
    continue
  fi
  if [ "$command" = link_libraries ] && [ "$argument" -eq 1 ]; then
    target=$folder
  fi
  named_libraries "$word"
  for library in "${named[@]}"; do
    if [ "$command" = link_libraries ] && [ -z "$target" ]; then
      fail "$where: link_libraries in src/ links torven_$library into every library"
    elif [ -z "$target" ]; then
      continue
    elif [ -z "${row_of[$library]+set}" ]; then
      fail "$where: torven_$target links torven_$library, a library the layer table does not know"
    elif [ "$library" != "$target" ] && ! may_reach "$target" "$library"; then
      fail "$where: torven_$target links torven_$library, which $target does not build on"
    fi
  done
done <<<"$calls"

# What the compiler read for each file of a folder, transitively: a name an include takes from a
# macro shows here alone. Every folder a header comes from must be one the file's folder reaches,
# which also holds every header reached through an allowed one.
dependency_note="without the compiler's dependency files"
if [ -n "$build" ] && { $build_named || [ -d "$build" ]; }; then
  dependencies=$(bash "$tools/build_dependencies.sh" "$build" "$src" "${1:-$tools/../src}") ||
    cannot_read "cannot read the compiler's dependencies in $build"
  declare -A reported
  compiled=0 stale=0
  # check_record: the record gathered so far, left out when a file it names changed after it.
  check_record() {
    [ -n "$record_source" ] || return 0
    local dependency
    for dependency in "${record_dependencies[@]}"; do
      if [ ! -e "$src/$dependency" ] || [ "$src/$dependency" -nt "$record_object" ]; then
        stale=$((stale + 1))
        return 0
      fi
    done
    compiled=$((compiled + 1))
    local from=${record_source%%/*} to
    [ -n "${row_of[$from]+set}" ] || return 0 # an unknown folder, reported above
    for dependency in "${record_dependencies[@]}"; do
      to=${dependency%%/*}
      if [ "$to" = "$dependency" ] || [ -z "${row_of[$to]+set}" ]; then continue; fi
      may_reach "$from" "$to" && continue
      [ -z "${reported[$record_source $to]+set}" ] || continue
      reported[$record_source $to]=1
      fail "src/$record_source: the compiler read src/$dependency, and $from/ may not include \
$to/, which it does not build on (from the build in $build)"
    done
  }
  record_object="" record_source="" record_dependencies=()
  while IFS=$'\t' read -r object source dependency; do
    [ -n "$object" ] || continue
    if [ "$object" != "$record_object" ] || [ "$source" != "$record_source" ]; then
      check_record
      record_object=$object record_source=$source record_dependencies=()
    fi
    record_dependencies+=("$dependency")
  done <<<"$dependencies"
  check_record
  if [ "$compiled" -ne 0 ]; then
    dependency_note="with the compiler's dependencies of $compiled file(s) in $build"
  else
    dependency_note="without the compiler's dependency files: $build holds none of these sources"
  fi
  [ "$stale" -eq 0 ] || dependency_note+=", $stale left out as older than their files"
fi

# A base no file of the folder includes is one the table could drop, unless it alone lets the
# folder reach a folder its files include.
for folder in "${folders[@]}"; do
  for base in ${sound_bases[$folder]-}; do
    [[ ${includes_from[$folder]-} != *" $base "* ]] || continue
    without=" $folder "
    for other in ${sound_bases[$folder]}; do
      [ "$other" = "$base" ] || without+="${reach[$other]}"
    done
    needed=false
    for to in ${includes_from[$folder]-}; do
      [[ $without == *" $to "* ]] || needed=true
    done
    $needed || fail "$table_name:${row_of[$folder]}: $folder builds on $base, which none of its \
files includes and which it needs for nothing they include"
  done
done
for row in "${!rule_text[@]}"; do
  [ -n "${rule_used[$row]+set}" ] ||
    fail "$table_name:$row: no file of src/ includes these headers: ${rule_text[$row]}"
done

if [ "$errors" -ne 0 ]; then
  echo "check_layers: $errors problem(s) with the layers of $table_name" >&2
  exit 1
fi
echo "check_layers: the layers of $table_name hold, checked $dependency_note"
