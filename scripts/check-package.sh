#!/usr/bin/env bash
# Checks the Debian package: its exact list of files and their modes, the menu entry (desktop-file-validate),
# the udev rule against the relay board's ids in the code; then, as root, installs it, runs
# /usr/bin/tanvolet --version, starts the bell program offscreen through the menu entry's command for a new
# user (a home of its own), checks that the user's data folder got the delivered database and bells, ends the
# program with SIGTERM, removes and purges the package and checks that none of its files is left.
# Usage: scripts/check-package.sh FILE.deb
set -euo pipefail
deb=$(realpath "${1:?usage: scripts/check-package.sh FILE.deb}")
cd "$(dirname "$0")/.."
fail() {
    echo "check-package: FAIL: $*" >&2
    exit 1
}
work=$(mktemp -d)
installed_here=0
program_pid=
cleanup() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill -KILL "$program_pid" 2>/dev/null || true
    fi
    if [ "$installed_here" = 1 ]; then
        dpkg --purge tanvolet >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# 1. What the package holds: every file with its mode, and nothing else (no test, library or header).
expected_files="-rw-r--r-- ./usr/lib/udev/rules.d/70-tanvolet-relay.rules
-rw-r--r-- ./usr/share/applications/tanvolet.desktop
-rw-r--r-- ./usr/share/doc/tanvolet/README.Debian
-rw-r--r-- ./usr/share/doc/tanvolet/changelog.gz
-rw-r--r-- ./usr/share/doc/tanvolet/copyright"
for size in 16 22 24 32 48 64 128 256; do
    expected_files+=$'\n'"-rw-r--r-- ./usr/share/icons/hicolor/${size}x${size}/apps/tanvolet.png"
done
for program in kapamat tanvolet yenilemat; do
    expected_files+=$'\n'"-rwxr-xr-x ./usr/bin/$program"
    expected_files+=$'\n'"-rw-r--r-- ./usr/share/man/man1/$program.1.gz"
done
dpkg-deb -c "$deb" > "$work/contents"
actual_files=$(awk '$1 !~ /^d/ { print $1, $6 }' "$work/contents" | sort)
if [ "$actual_files" != "$(sort <<<"$expected_files")" ]; then
    diff <(sort <<<"$expected_files") <(echo "$actual_files") >&2 || true
    fail "the package's files differ from the expected list (< expected, > in the package)"
fi
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { bad = 1; print } END { exit bad }' "$work/contents" >&2 \
    || fail "a folder of the package is not drwxr-xr-x"
awk '$2 != "root/root" { bad = 1; print } END { exit bad }' "$work/contents" >&2 \
    || fail "an entry of the package is not owned by root"
echo "check-package: $(wc -l <<<"$actual_files") files with the expected paths and modes"

# 2. The menu entry and the udev rule.
dpkg-deb -x "$deb" "$work/tree"
desktop="$work/tree/usr/share/applications/tanvolet.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the menu entry"
menu_command='/usr/bin/tanvolet'
grep -qxF "Exec=$menu_command" "$desktop" || fail "the menu entry does not start $menu_command"
vendor=$(sed -n 's/.*kRelayVendorId = 0x\([0-9A-Fa-f]\{4\}\);.*/\1/p' bell/amplifier/usb_relay_link.h)
product=$(sed -n 's/.*kRelayProductId = 0x\([0-9A-Fa-f]\{4\}\);.*/\1/p' bell/amplifier/usb_relay_link.h)
if [ -z "$vendor" ] || [ -z "$product" ]; then
    fail "the relay board's ids were not found in usb_relay_link.h"
fi
rule="SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"${vendor,,}\", ATTRS{idProduct}==\"${product,,}\", TAG+=\"uaccess\""
grep -qxF "$rule" "$work/tree/usr/lib/udev/rules.d/70-tanvolet-relay.rules" \
    || fail "the udev rule does not give access to the board ${vendor,,}:${product,,} (expected: $rule)"
echo "check-package: menu entry valid, udev rule for ${vendor,,}:${product,,}"

# 3. Installed for real: needs root and a machine without the package.
if [ "$(id -u)" -ne 0 ]; then
    echo "check-package: SKIPPED installing, starting and removing the package: needs root (runs as $(id -un))"
    exit 0
fi
if dpkg-query -W -f='${Status}' tanvolet 2>/dev/null | grep -q 'install ok installed'; then
    fail "tanvolet is already installed here; this check installs and removes it, so remove it first"
fi
awk '$1 ~ /^d/ { print substr($6, 2) }' "$work/contents" | sed 's|/$||' > "$work/folders"
while read -r folder; do
    if [ -d "$folder" ]; then echo "$folder"; fi
done < "$work/folders" > "$work/folders-before"

installed_here=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" </dev/null >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log" >&2; fail "apt-get could not install the package"; }
echo "check-package: installed $(dpkg-query -W -f='${Package} ${Version}' tanvolet)"

version=$(dpkg-deb -f "$deb" Version)
IFS=. read -r major minor patch <<<"$version"
said=$(/usr/bin/tanvolet --version)
[ "$said" = "tanvolet $major.$minor.0.$patch" ] || fail "/usr/bin/tanvolet --version says '$said' for package $version"
echo "check-package: /usr/bin/tanvolet --version: $said"

# A new user: a home, a session folder and no bus of the machine's.
home="$work/home"
mkdir -p "$home" "$work/run"
chmod 700 "$work/run"
env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent \
    TANVOLET_AUDIO_SINK='fakesink sync=true' \
    "$menu_command" >"$work/out" 2>"$work/err" &
program_pid=$!
for _ in $(seq 300); do
    if grep -q 'started:' "$work/err" || ! kill -0 "$program_pid" 2>/dev/null; then break; fi
    sleep 0.1
done
grep -q 'started:' "$work/err" || { cat "$work/out" "$work/err" >&2; fail "the bell program did not start"; }
grep -h 'started:' "$work/err" | head -1
data="$home/.local/share/tanvolet"
[ "$(head -c 15 "$data/M7D7MUZIK.db")" = "SQLite format 3" ] \
    || fail "the new user's data folder has no delivered database ($data/M7D7MUZIK.db)"
for sound in Ziller/OgrenciZili.wav Ziller/OgretmenZili.wav Ziller/CikisZili.wav test.wav test.mp3; do
    [ -s "$data/$sound" ] || fail "the new user's data folder lacks $sound"
done
grep -q '^Exec=/usr/bin/tanvolet --data-dir ' "$home/.config/autostart/tanvolet.desktop" \
    || fail "the session's start does not name /usr/bin/tanvolet"
echo "check-package: the new user's data folder has the delivered database and sounds; autostart names /usr/bin/tanvolet"

kill -TERM "$program_pid"
for _ in $(seq 150); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the bell program did not end within 15 s of SIGTERM"
wait "$program_pid" || true
program_pid=
grep -q 'SIGTERM' "$work/err" || { cat "$work/err" >&2; fail "the bell program's log does not say that SIGTERM ended it"; }
echo "check-package: SIGTERM ended the bell program"

dpkg --remove tanvolet >/dev/null
# A package without configuration files is gone after the removal; one with them is purged too.
if dpkg-query -W tanvolet >/dev/null 2>&1; then
    dpkg --purge tanvolet >/dev/null
fi
installed_here=0
if dpkg-query -W -f='${Status}' tanvolet 2>/dev/null | grep -q 'installed'; then
    fail "dpkg still lists tanvolet: $(dpkg-query -W -f='${Status}' tanvolet)"
fi
left=0
while read -r path; do
    if [ -e "/$path" ] || [ -L "/$path" ]; then
        echo "left behind: /$path" >&2
        left=1
    fi
done < <(awk '$1 !~ /^d/ { print substr($6, 3) }' "$work/contents")
while read -r folder; do
    if [ -d "$folder" ] && ! grep -qxF "$folder" "$work/folders-before"; then
        echo "folder left behind: $folder" >&2
        left=1
    fi
done < "$work/folders"
[ "$left" = 0 ] || fail "files or folders of the package are left after dpkg --purge"
echo "check-package: removed and purged; no file or folder of the package is left"
