#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: once in a normal build and once under
# AddressSanitizer and UndefinedBehaviorSanitizer; the normal build is packaged as a .deb and the package is
# checked, installed, started and removed.
set -euo pipefail
cd "$(dirname "$0")/.."
export LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
bash scripts/install-deps.sh

bash scripts/build.sh build
(cd build && ctest --output-on-failure --timeout 300)

# The Debian package, made from the tree just tested (stripped by cpack: the same code without compiling it
# all again in Release), checked with lintian, then installed, started and removed (scripts/check-package.sh).
deb=$(bash scripts/package.sh --from build | tail -n 1)
bash scripts/check-package.sh "$deb"

bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DTANVOLET_SANITIZE=ON -DTANVOLET_BUILD_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure --timeout 600)
