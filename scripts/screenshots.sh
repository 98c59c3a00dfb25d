#!/usr/bin/env bash
# Pictures of the pages at the built-in colours (and of a filled Monday on the timetable page), of the countdown
# and of the end-of-day window, on a 1024x768 and a 1920x1080 screen, of the program-closer window, of the
# companion refresh window and the new-version notice, into docs/screenshots/, and of the printed weekday times
# of that week. Installs what it needs, builds, and runs the
# program on a fresh delivered database
# under a private X server. Usage: scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
bash scripts/install-deps.sh
bash scripts/build.sh "$build_dir" >/dev/null
work=$(mktemp -d)
# The programs' first start puts a launcher on the desktop and an entry into the session's start: a home of
# the script's own keeps them off the real user's desktop.
export HOME="$work/home"
mkdir -p "$HOME"
trap 'rm -rf "$work"' EXIT
"$build_dir/tanvolet" --create-database --data-dir "$work/data" >/dev/null
mkdir -p docs/screenshots
# A music folder for the music page: a few songs at the top and in two subfolders.
mkdir -p "$work/music/Teneffüs" "$work/music/Ders" "$work/config/Tanvolet" "$work/root-config/Tanvolet"
for name in "Teneffüs/Bahar Sabahı.mp3" "Teneffüs/Yaz Yağmuru.MP3" "Teneffüs/Kış Masalı.wav" \
    "Ders/Gece Müziği.mp3" "Ders/İlkbahar.mp3" "İzmir Marşı.mp3"; do
    cp "$work/data/Ziller/OgrenciZili.wav" "$work/music/$name"
done
printf '[SesDosyasiYeri]\nGenelKlasor=%s\n' "$work/music/Teneffüs" > "$work/config/Tanvolet/Tanvolet.ini"
# A search of the whole system shows the panel while it runs.
printf '[SesDosyasiYeri]\nGenelKlasor=/\n' > "$work/root-config/Tanvolet/Tanvolet.ini"
for size in 1024x768 1920x1080; do
    steps='[["show"]'
    for page in "Ayarlar:ayarlar" "Sabitler:sabitler" "Özel Günler:ozel-gunler" "Hakkında:hakkinda"; do
        steps+=",[\"press\",\"${page%%:*}\"],[\"shot\",\"docs/screenshots/page-${page##*:}-$size.png\"]"
    done
    # A Monday filled by the assistant with the power-off minute and one special bell.
    steps+=',["press","Ders Saatleri"],["press","Pazartesi"],["press","Otomatik Ayarla"]'
    steps+=',["text","İlk zil saati nedir?","08:30"]'
    steps+=',["text","Öğrenci zili ile öğretmen zili arasındaki fark kaç dakika?","05"]'
    steps+=',["text","Dersler kaç dakika?","40"],["text","Teneffüsler kaç dakika?","10"]'
    steps+=',["text","Kaç tane ders var? (1-23)","08"],["tick","Teneffüslerde müzik olsun",true]'
    steps+=',["press","Saatleri Ayarla"],["dialog","Saatler ayarlandı","Tamam"],["press","Kapat"]'
    steps+=',["tick","Bilgisayarı Kapat",true],["text","Bilgisayarı Kapatma Saati","17:30"]'
    steps+=',["click","Bugünün Saatlerini Kaydet"],["dialog","Ayarlar Kaydedildi.","Tamam"]'
    steps+=',["press","3.Ders Öğretmen Özel Zil"],["tick","Bu Saat İçin Özel Zili Etkinleştir",true]'
    steps+=',["press","Kaydet"],["dialog","Özel zil ayarı kaydedilmiştir","Tamam"],["press","Kapat"]'
    # The same day for the whole week, then a shorter Friday: the week the printed page shows.
    steps+=',["press","Hafta İçi Tüm Saatleri Bugün İle Aynı Yap"],["dialog","Ayarlar Kaydedildi.","Tamam"]'
    steps+=',["press","Ders Saatleri"],["press","Cuma"],["press","Otomatik Ayarla"]'
    steps+=',["text","İlk zil saati nedir?","08:30"]'
    steps+=',["text","Öğrenci zili ile öğretmen zili arasındaki fark kaç dakika?","05"]'
    steps+=',["text","Dersler kaç dakika?","40"],["text","Teneffüsler kaç dakika?","10"]'
    steps+=',["text","Kaç tane ders var? (1-23)","06"],["press","Saatleri Ayarla"]'
    steps+=',["dialog","Saatler ayarlandı","Tamam"],["press","Kapat"]'
    steps+=',["click","Bugünün Saatlerini Kaydet"],["dialog","Ayarlar Kaydedildi.","Tamam"]'
    steps+=',["press","Ders Saatleri"],["press","Pazartesi"],["tick","Hafta İçi Saatleri",true]'
    steps+=",[\"shot\",\"docs/screenshots/page-ders-saatleri-$size.png\"]"
    # Two break songs, then the search of the whole music folder.
    steps+=',["press","Müzik Listesi"],["item","Dosyalar","Bahar Sabahı.mp3"]'
    steps+=',["item","Dosyalar","Yaz Yağmuru.MP3","ctrl"],["press","Ekle ->"]'
    steps+=",[\"shot\",\"docs/screenshots/page-muzik-listesi-$size.png\"]"
    steps+=",[\"press\",\"Alt Klasörlerde de Ara\"],[\"shot\",\"docs/screenshots/page-muzik-listesi-arama-$size.png\"]"
    # An amplifier entry and an announcement for today.
    steps+=',["press","Anonslar"],["text","Saat","08:25"],["text","Ses Dosyası","Amfiyi Aç"],["press","Listeye Ekle"]'
    steps+=",[\"text\",\"Saat\",\"12:30\"],[\"text\",\"Ses Dosyası\",\"$work/data/Ziller/CikisZili.wav\"]"
    steps+=',["press","Listeye Ekle"],["tick","Anonsları Etkin Yap",true]'
    steps+=",[\"shot\",\"docs/screenshots/page-anonslar-$size.png\"]"
    steps+=']'
    XDG_CONFIG_HOME="$work/config" DRIVE_SCREEN=$size TANVOLET_AUDIO_SINK='fakesink sync=true' \
        dbus-run-session -- /usr/bin/python3 tests/support/drive_window.py "$build_dir/tanvolet" "$work/data" "$steps" \
        2> >(grep -v -e 'fd limit' -e 'dbus-daemon' -e 'SpiRegistry' >&2)
    XDG_CONFIG_HOME="$work/root-config" DRIVE_SCREEN=$size TANVOLET_AUDIO_SINK='fakesink sync=true' \
        dbus-run-session -- /usr/bin/python3 tests/support/drive_window.py "$build_dir/tanvolet" "$work/data" \
        "[[\"show\"],[\"press\",\"Müzik Listesi\"],[\"press\",\"Alt Klasörlerde de Ara\"],[\"shot\",\"docs/screenshots/page-muzik-listesi-aranirken-$size.png\"]]" \
        2> >(grep -v -e 'fd limit' -e 'dbus-daemon' -e 'SpiRegistry' >&2)
    # The countdown in both layouts, the first bell of today a few minutes ahead.
    data="$work/countdown-$size"
    "$build_dir/tanvolet" --create-database --data-dir "$data" >/dev/null
    /usr/bin/python3 scripts/near-bells.py "$data/M7D7MUZIK.db"
    mkdir -p "$work/countdown-config-$size"
    XDG_CONFIG_HOME="$work/countdown-config-$size" DRIVE_SCREEN=$size TANVOLET_AUDIO_SINK='fakesink sync=true' \
        dbus-run-session -- /usr/bin/python3 tests/support/drive_window.py "$build_dir/tanvolet" "$data" \
        "[[\"show\"],[\"press\",\"Süre Gösterimini Başlat\"],[\"wait\",\"Küçük Ekran\",10],[\"screen\",\"docs/screenshots/countdown-full-$size.png\"],[\"press\",\"Küçük Ekran\"],[\"screen\",\"docs/screenshots/countdown-small-$size.png\"]]" \
        2> >(grep -v -e 'fd limit' -e 'dbus-daemon' -e 'SpiRegistry' >&2)
done
# The weekday sheet of that week as the printer gets it.
"$build_dir/tanvolet" --data-dir "$work/data" --export-timetable "$work/hafta.pdf" --weekdays >/dev/null
pdftoppm -png -r 60 -singlefile "$work/hafta.pdf" docs/screenshots/print-ders-saatleri
# The program-closer window with a few entries, on a database without bells: no sound plays, so nothing on this
# machine is closed.
data="$work/closer"
"$build_dir/tanvolet" --create-database --data-dir "$data" >/dev/null
printf '%s\r\n' "vlc*/usr/bin/vlc" "rhythmbox*/usr/bin/rhythmbox" "firefox-esr*/usr/bin/firefox-esr" \
    "Winamp.exe*/home/okul/.wine/drive_c/Program Files/Winamp/Winamp.exe" > "$data/kptprg"
mkdir -p "$work/closer-config"
XDG_CONFIG_HOME="$work/closer-config" TANVOLET_AUDIO_SINK='fakesink sync=true' \
    dbus-run-session -- /usr/bin/python3 tests/support/drive_window.py "$build_dir/tanvolet" "$data" \
    '[["show"],["press","Sabitler"],["press","Kapatılacak Programları Ayarla"],["shot","docs/screenshots/frm-kapatilacak-programlar.png","Zil Çalarken Kapatılacak Programlar"]]' \
    2> >(grep -v -e 'fd limit' -e 'dbus-daemon' -e 'SpiRegistry' >&2)
# The end-of-day window, at a power-off minute set to now. The picture is taken in the first seconds of its
# minute and the program ends long before the power-off program would start; no system bus is reachable.
data="$work/end-of-day"
"$build_dir/tanvolet" --create-database --data-dir "$data" >/dev/null
/usr/bin/python3 scripts/near-bells.py "$data/M7D7MUZIK.db" --power-off
mkdir -p "$work/end-of-day-config"
XDG_CONFIG_HOME="$work/end-of-day-config" DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent \
    TANVOLET_AUDIO_SINK='fakesink sync=true' \
    dbus-run-session -- /usr/bin/python3 tests/support/drive_window.py "$build_dir/tanvolet" "$data" \
    '[["show"],["wait","İPTAL",90],["screen","docs/screenshots/end-of-day-1024x768.png"]]' \
    2> >(grep -v -e 'fd limit' -e 'dbus-daemon' -e 'SpiRegistry' >&2)
# The companion refresh window (downloading, two status lines, half the bar) and the new-version notice, drawn
# offscreen by their own tests, which check the colours of these pictures.
TANVOLET_SCREENSHOT_DIR="$PWD/docs/screenshots" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
    "$build_dir/tests/windows_tests" --gtest_brief=1 \
    --gtest_filter='frmServisGuncellemeProgress.PictureShows*:frmYeniVersiyonUyari.SaysWhichVersionExists*' \
    2> >(grep -v 'does not support raise' >&2)
# The updater beside an installed program, before its update starts: its window and its step panel.
program="$work/updater-program"
mkdir -p "$program" "$work/updater-config/Tanvolet"
cp "$build_dir/tanvolet" "$build_dir/yenilemat" "$program/"
printf '[Sunucular]\nFtpSunucu=127.0.0.1\nFtpPort=1\nWebAdresi=http://127.0.0.1:1/\n' \
    > "$work/updater-config/Tanvolet/Tanvolet.ini"
XDG_CONFIG_HOME="$work/updater-config" DRIVE_APP=yenilemat \
    dbus-run-session -- /usr/bin/python3 tests/support/drive_window.py "$program/yenilemat" "$work/updater-data" \
    '[["screen","docs/screenshots/yenilemat-1024x768.png"]]' \
    2> >(grep -v -e 'fd limit' -e 'dbus-daemon' -e 'SpiRegistry' >&2)
ls docs/screenshots/
