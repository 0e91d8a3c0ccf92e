#!/usr/bin/env bash
# Fails, naming file and line, on any include in src/ that runs up or sideways between subsystem
# folders, on a folder the order does not know, and on the terminal library outside platform/.
# Usage: check_layers.sh [source folder]; the repository's src/ by default.
set -euo pipefail
src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"

# Top to bottom. A folder may include itself and any lower line, never its own line or above.
levels=(
  "app"
  "adif records labels entry labelproducts"
  "model screen sheets countries"
  "terminal console printers"
  "files"
  "process"
  "devices"
  "text escp"
)
# Only this folder may see the terminal library.
terminal_folder=terminal
terminal_headers='<(ncursesw?/)?(curses|ncurses|term)\.h>'

declare -A level_of
for i in "${!levels[@]}"; do
  for folder in ${levels[$i]}; do level_of[$folder]=$i; done
done

errors=0
fail() {
  echo "$1" >&2
  errors=$((errors + 1))
}

[ -d "$src" ] || { echo "no source folder $src" >&2; exit 2; }
for dir in "$src"/*/; do
  folder=$(basename "$dir")
  [ -n "${level_of[$folder]+set}" ] ||
    fail "src/$folder/: a folder the layer order in tools/check_layers.sh does not list"
done

# grep ends with 1 when nothing matches, 2 when it could not read the tree.
includes=$(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include' "$src") ||
  [ $? -eq 1 ]
while IFS= read -r hit; do
  [ -n "$hit" ] || continue
  path=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  text=${rest#*:}
  relative=${path#"$src"/}
  from=${relative%%/*}
  where="src/$relative:$line"
  [ "$from" != "$relative" ] || { fail "$where: a source file outside every subsystem folder"; continue; }
  [ -n "${level_of[$from]+set}" ] || continue  # already reported as an unknown folder
  if [[ $text =~ $terminal_headers ]]; then
    [ "$from" = "$terminal_folder" ] ||
      fail "$where: ${BASH_REMATCH[0]} outside src/$terminal_folder: $text"
  elif [[ $text =~ \"([^\"/]+)/ ]]; then
    to=${BASH_REMATCH[1]}
    if [ -z "${level_of[$to]+set}" ]; then
      fail "$where: includes from $to/, a folder the layer order does not list: $text"
    elif [ "$to" != "$from" ] && [ "${level_of[$to]}" -le "${level_of[$from]}" ]; then
      fail "$where: $from/ may not include $to/, which is not below it: $text"
    fi
  fi
done <<<"$includes"

if [ "$errors" -ne 0 ]; then
  echo "check_layers: $errors problem(s) with the layer order" >&2
  exit 1
fi
