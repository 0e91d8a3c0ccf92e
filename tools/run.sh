#!/usr/bin/env bash
# Installs what is missing, builds, and starts TORVEN in the current folder. It builds in a folder
# of its own, build-run, so that switching with tools/test.sh never reconfigures either.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-run"
bash "$root/tools/deps.sh" build
cmake -S "$root" -B "$build" -G Ninja -DTORVEN_TESTS=OFF >/dev/null
cmake --build "$build" --target torven
exec "$build/torven" "$@"
