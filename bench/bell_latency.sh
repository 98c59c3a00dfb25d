#!/usr/bin/env bash
# Start latency of a due bell in the real program: a bell is set for the next minute, the program runs
# (offscreen, fakesink that plays in real time), and the event log's "play" line is compared with the
# minute. Target: the bell handed to the player within 0.6 s of the minute.
# Usage: bench/bell_latency.sh [BUILD_DIR] [RUNS]   (each run waits for the next minute)
set -euo pipefail
build=${1:-build}
runs=${2:-3}
binary=$(cd "$build" && pwd)/tanvolet
data=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$data"' EXIT
pid=
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$data/config" XDG_RUNTIME_DIR="$data" \
    TANVOLET_AUDIO_SINK="fakesink sync=true" LANG=C.UTF-8
"$binary" --data-dir "$data" --create-database >/dev/null
table=$(case $(date +%u) in 1) echo TABLESAATPZT;; 2) echo TABLESAATSALI;; 3) echo TABLESAATCRS;;
    4) echo TABLESAATPRS;; 5) echo TABLESAATCUMA;; 6) echo TABLESAATCTESI;; 7) echo TABLESAATPAZAR;; esac)
for run in $(seq "$runs"); do
    # At least 15 s ahead, so the program is up before the minute turns.
    due=$(date -d "@$(( ($(date +%s) + 15) / 60 * 60 + 60 ))" +%H:%M)
    sqlite3 "$data/M7D7MUZIK.db" "UPDATE $table SET OGRN1 = '$due', SAATCHECK = '1000';"
    log="$data/logs/$(date +%F).log"
    rm -f "$log"
    "$binary" --data-dir "$data" 2>/dev/null &
    pid=$!
    line=
    for _ in $(seq 200); do
        line=$(grep -m1 -P "\tplay .*OgrenciZili.wav" "$log" 2>/dev/null || true)
        [ -n "$line" ] && break
        sleep 0.5
    done
    kill $pid; wait $pid 2>/dev/null || true
    [ -n "$line" ] || { echo "run $run: no bell played"; exit 1; }
    stamp=$(echo "$line" | cut -f1)
    late=$(python3 -c "import sys; h,m,s=sys.argv[1].split(' ')[1].split(':'); print(round((float(s) if h+':'+m==sys.argv[2] else 60+float(s))*1000))" "$stamp" "$due")
    echo "run $run: bell due $due:00.000, handed to the player at ${stamp#* } (+$late ms)"
done
