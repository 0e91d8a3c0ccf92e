#!/usr/bin/env bash
# Installs what is missing, builds, and starts TORVEN in the current folder. It builds in a folder
# of its own, build (so the program is build/torven), apart from tools/test.sh's build-test, so
# that switching between them never reconfigures either.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
bash "$root/tools/deps.sh" build
cmake -S "$root" -B "$build" -G Ninja -DTORVEN_TESTS=OFF >/dev/null
cmake --build "$build" --target torven
exec "$build/torven" "$@"
