#!/usr/bin/env bash
# Every include points down: a file may include headers of its own folder and of the folders below it.
# Order, bottom to top: common, store, audio, amplifier, engine, editing and windows, startup.
set -euo pipefail
cd "$(dirname "$0")/.."
rank() {
    case "$1" in
    common/*) echo 0 ;;
    bell/store/*) echo 1 ;;
    bell/audio/*) echo 2 ;;
    bell/amplifier/*) echo 3 ;;
    bell/engine/*) echo 4 ;;
    bell/editing/* | bell/windows/*) echo 5 ;;
    bell/startup/*) echo 6 ;;
    *) echo -1 ;;
    esac
}
status=0
while IFS= read -r file; do
    from=$(rank "$file")
    [ "$from" -ge 0 ] || continue
    while IFS= read -r header; do
        to=$(rank "$header")
        [ "$to" -ge 0 ] || continue
        if [ "$to" -gt "$from" ]; then
            echo "layer: $file includes $header, which lies above it"
            status=1
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files 'common/*.cpp' 'common/*.h' 'bell/*.cpp' 'bell/*.h'; git ls-files --others --exclude-standard 'common/*.cpp' 'common/*.h' 'bell/*.cpp' 'bell/*.h')
if [ "$status" -eq 0 ]; then
    echo "layers: every include points down"
fi
exit "$status"
