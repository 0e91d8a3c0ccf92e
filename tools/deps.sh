#!/usr/bin/env bash
# Installs the Debian packages a step needs, if any are missing: "build" to build and run the
# program, "test" to build and run every test, "package" to make and check the .deb, "fresh" for
# the fresh-machine check, "bench" for the benchmarks (tools/bench.sh). As root it runs apt-get;
# otherwise it prints the exact command and fails.
set -euo pipefail

# libcairo2-dev (cairo-pdf, cairo-ft) and fonts-dejavu-core for the label sheets; libexpat1-dev
# for the header of the XML reader of gLabels' templates.
build_packages=(g++ cmake ninja-build pkg-config libncurses-dev libcups2-dev libcairo2-dev
                fonts-dejavu-core libexpat1-dev)
# dpkg-shlibdeps (dpkg-dev) computes the Depends, and CPack runs file on what it packs.
package_packages=("${build_packages[@]}" dpkg-dev file lintian)
# cups and cups-client for the private CUPS server that the printer-queue tests start;
# poppler-utils reads the label sheets back; groff-base and mandoc lint the manual page; clang
# builds the fuzzers; clang-tidy checks the code (tools/tidy.sh); libbenchmark-dev the in-process
# benchmarks, built with the tests; hamradio-files the real country file that a test of its reader
# reads; glabels-data the real label templates that a test of the product sheets reads.
test_packages=("${package_packages[@]}" libgtest-dev libvterm-dev cups cups-client clang-format
               clang clang-tidy poppler-utils groff-base mandoc libbenchmark-dev hamradio-files
               glabels-data)
# dialog, whose start-up and memory the whole-program benchmark measures beside TORVEN's.
bench_packages=("${test_packages[@]}" dialog)
fresh_packages=(debootstrap)

case "${1:-build}" in
  build) wanted=("${build_packages[@]}") ;;
  package) wanted=("${package_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  fresh) wanted=("${fresh_packages[@]}") ;;
  bench) wanted=("${bench_packages[@]}") ;;
  *) echo "usage: $0 [build|package|test|fresh|bench]" >&2; exit 2 ;;
esac

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

install() {
  local missing=() package
  for package in "$@"; do installed "$package" || missing+=("$package"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing; install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

install "${wanted[@]}"

# An 8-bit locale for the terminal tests, which run the program under it; Debian ships only C and
# C.UTF-8 made.
if [ "${1:-build}" = test ] && ! locale -a 2>/dev/null | grep -qx 'de_DE.iso88591'; then
  install locales
  if [ "$(id -u)" -eq 0 ]; then
    localedef -i de_DE -f ISO-8859-1 de_DE.ISO-8859-1
  else
    echo "deps.sh: the locale de_DE.ISO-8859-1 is missing; make it with:" >&2
    echo "  sudo localedef -i de_DE -f ISO-8859-1 de_DE.ISO-8859-1" >&2
    exit 1
  fi
fi

# The fuzzers' runtime (libFuzzer and the sanitizers) comes in a package named after clang's major
# version, whichever that is on this release; without it .ci/run skips the fuzzers and says so.
if [ "${1:-build}" = test ]; then
  major=$(clang -dumpversion | cut -d. -f1)
  runtime="libclang-rt-$major-dev"
  if installed "$runtime"; then
    :
  elif apt-cache show "$runtime" >/dev/null 2>&1 ||
    { [ "$(id -u)" -eq 0 ] && apt-get update -qq && apt-cache show "$runtime" >/dev/null 2>&1; }; then
    install "$runtime"
  else
    echo "deps.sh: this release has no $runtime for clang $major; without the runtime that" \
      "clang's own packages may carry, .ci/run skips the fuzzers" >&2
  fi
fi
