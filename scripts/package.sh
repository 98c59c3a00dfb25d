#!/usr/bin/env bash
# Builds the Debian package and runs lintian on it; a lintian error fails the script (warnings are shown).
# Prints the package's path on its last line.
#   scripts/package.sh [extra cmake arguments...]   a Release tree of its own, build-pkg, without tests and
#                                                   benchmarks
#   scripts/package.sh --from BUILD_DIR             the configured tree BUILD_DIR as it is (CI packages the tree
#                                                   it has just tested instead of compiling everything again)
# cpack strips the programs in both cases.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--from" ]; then
    build_dir=${2:?usage: scripts/package.sh --from BUILD_DIR}
    cmake --build "$build_dir" --parallel "$(nproc)" >&2
else
    build_dir=build-pkg
    bash scripts/build.sh "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTANVOLET_BUILD_TESTS=OFF \
        -DTANVOLET_BUILD_BENCH=OFF "$@" >&2
fi
rm -f "$build_dir"/tanvolet_*.deb
(cd "$build_dir" && cpack -G DEB >&2)
debs=("$build_dir"/tanvolet_*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "package: cpack made no single tanvolet_*.deb in $build_dir" >&2
    exit 1
fi
# lintian says once that it runs as root; nothing else of its output is dropped.
lintian --fail-on error "${debs[0]}" 2> >(grep -v 'running with root privileges' >&2) >&2
echo "package: lintian found no error in ${debs[0]}" >&2
realpath "${debs[0]}"
