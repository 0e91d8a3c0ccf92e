#!/usr/bin/env bash
# Installs the Debian packages a step needs, if any are missing: "build" to build and run the
# program, "test" to build and run every test. As root it runs apt-get; otherwise it prints the
# exact command and fails.
set -euo pipefail

# libcairo2-dev (cairo-pdf, cairo-ft) and fonts-dejavu-core for the label sheets.
build_packages=(g++ cmake ninja-build pkg-config libncurses-dev libcups2-dev libcairo2-dev
                fonts-dejavu-core)
# cups and cups-client for the private CUPS server that the printer-queue tests start;
# poppler-utils reads the label sheets back.
test_packages=("${build_packages[@]}" googletest libgtest-dev libvterm-dev cups cups-client tmux
               clang-format clang libclang-rt-14-dev poppler-utils)

case "${1:-build}" in
  build) wanted=("${build_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  *) echo "usage: $0 [build|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "These packages are missing; install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
