#!/usr/bin/env bash
# Installs what is missing, builds, and starts TORVEN in the current folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/deps.sh" build
cmake -S "$root" -B "$root/build" -G Ninja -DTORVEN_TESTS=OFF >/dev/null
cmake --build "$root/build" --target torven
exec "$root/build/torven" "$@"
