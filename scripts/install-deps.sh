#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, run and test Tanvolet. Never waits for input.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config git
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libqt6sql6-sqlite qt6-serialport-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    libgl-dev
    # gio runs the desktop launcher in a test as the desktop does.
    libglib2.0-bin
    xvfb xauth trayer socat at-spi2-core python3-pyatspi gir1.2-atspi-2.0 xdotool imagemagick
    # plugins-good also holds pulsesrc, level and wavenc of the announcement recorder (Debian 12's
    # gstreamer1.0-pulseaudio is only a transitional package that pulls it in).
    libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    gstreamer1.0-plugins-bad gstreamer1.0-alsa gstreamer1.0-tools timgm6mb-soundfont
    libpulse-dev libasound2-dev libasound2-plugins pulseaudio pulseaudio-utils
    sox libsox-fmt-mp3 espeak-ng
    libhidapi-dev libcurl4-openssl-dev python3-pyftpdlib openssl vsftpd libpam-pwdfile
    libarchive-dev libarchive-tools arj
    # openpyxl reads exported workbooks back in the tests; poppler-utils counts, reads and draws PDF pages.
    libxlsxwriter-dev python3-openpyxl poppler-utils
    dbus-daemon python3-dbusmock libsystemd-dev
    minisign libsodium-dev
    # strace kills a first start at a chosen moment in the tests (its fault injection).
    sqlite3 procps strace
    # The .deb is checked with lintian and its menu entry with desktop-file-validate.
    lintian desktop-file-utils
)

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
    SUDO=(sudo)
fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ "${#missing[@]}" -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold "${missing[@]}" </dev/null
