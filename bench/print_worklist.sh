#!/usr/bin/env bash
# Wall time of `tanvolet --print-worklist` on a populated database (23 lessons on every weekday, music lists,
# 20 announcements). Target: under 100 ms. Usage: bench/print_worklist.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
binary=$(cd "$build" && pwd)/tanvolet
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$data/config" XDG_RUNTIME_DIR="$data"
"$binary" --data-dir "$data" --create-database >/dev/null
python3 "$root/scripts/demo-school-day.py" "$data"
items=$("$binary" --data-dir "$data" --print-worklist --date 2026-12-14 | wc -l)
times=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$binary" --data-dir "$data" --print-worklist --date 2026-12-14 >/dev/null
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000000 )))
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "print-worklist: $items items, $runs runs, ms min $(echo "$sorted" | head -1)," \
     "median $(echo "$sorted" | sed -n "$(( (runs + 1) / 2 ))p"), max $(echo "$sorted" | tail -1)"
