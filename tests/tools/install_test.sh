#!/usr/bin/env bash
# Installs a build into a staging folder through DESTDIR under a chosen prefix, and checks that
# every file lands where GNUInstallDirs puts it, that nothing else does, and that the installed
# program and page work from there.
# Usage: install_test.sh BUILD-FOLDER
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build" --prefix /opt/torven >"$stage.log" 2>&1 ||
  { cat "$stage.log" >&2; rm -f "$stage.log"; exit 1; }
rm -f "$stage.log"
wanted="opt/torven/bin/torven
opt/torven/share/doc/torven/README.md
opt/torven/share/doc/torven/changelog.gz
opt/torven/share/doc/torven/copyright
opt/torven/share/man/man1/torven.1.gz"
installed=$(cd "$stage" && find . -type f -printf '%P\n' | sort)
if [ "$installed" != "$wanted" ]; then
  printf 'installed:\n%s\nwanted:\n%s\n' "$installed" "$wanted" >&2
  exit 1
fi
"$stage/opt/torven/bin/torven" --version | grep -q '^TORVEN ver '
# The compressed page is the page, and the copyright file carries the licence's own text.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
gzip -dc "$stage/opt/torven/share/man/man1/torven.1.gz" | cmp -s - "$root/doc/torven.1" ||
  { echo "the installed page differs from doc/torven.1" >&2; exit 1; }
grep -q '^License: Expat$' "$stage/opt/torven/share/doc/torven/copyright"
grep -q 'THE SOFTWARE IS PROVIDED "AS IS"' "$stage/opt/torven/share/doc/torven/copyright"
echo "installed as GNUInstallDirs says, under DESTDIR and the prefix"
