#!/usr/bin/env bash
# Installs what is missing, builds the release program and packs it: BUILD/torven_VERSION_ARCH.deb
# (BUILD is build-deb unless BUILD_DIR names another Release build), then lints the package.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-deb}"
bash "$root/tools/deps.sh" package
if [ -z "${BUILD_DIR:-}" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORVEN_TESTS=OFF >/dev/null
fi
cmake --build "$build"
if ! (cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1); then
  cat "$build/cpack.log" >&2
  exit 1
fi
package=$(ls -t "$build"/torven_*.deb | head -n 1)
# Lintian says that it runs as root, which CI and a fresh machine do; the package's tags count.
if ! lintian --fail-on error,warning "$package" >"$build/lintian.log" 2>&1; then
  grep -v 'running with root privileges' "$build/lintian.log" >&2 || true
  echo "lintian found errors or warnings in $package" >&2
  exit 1
fi
grep -v 'running with root privileges' "$build/lintian.log" || true
echo "$package"
