#!/usr/bin/env python3
"""Fills a data folder's database with a busy school week for trials and benchmarks.

Usage: demo-school-day.py DATA_DIR

The database must exist (tanvolet --create-database). Writes the main profile, 23 lessons on every
weekday (student bell, teacher bell 2 minutes later, exit bell after 30 minutes, 8-minute breaks with
music), power-off at 23:30, automatic amplifier, five break songs and five lesson songs of three
minutes, and 20 daily announcements. Sound files are made with sox under DATA_DIR/demo.
"""
import os
import sqlite3
import subprocess
import sys

DAY_TABLES = ["TABLESAATPZT", "TABLESAATSALI", "TABLESAATCRS", "TABLESAATPRS", "TABLESAATCUMA",
              "TABLESAATCTESI", "TABLESAATPAZAR"]
PROFILE_TABLES = ["TABLEANONS", "TABLEAYARLAR", "TABLELISTEARA", "TABLELISTEDERS"] + DAY_TABLES
PROFILE = "Ana Düzen"


def hhmm(minutes):
    return "%02d:%02d" % (minutes // 60, minutes % 60)


def sound(folder, name, seconds, freq):
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        subprocess.run(["sox", "-n", "-r", "8000", "-c", "1", path, "synth", str(seconds), "sine", str(freq),
                        "vol", "0.3"], check=True)
    return path


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    data = os.path.abspath(sys.argv[1])
    db = sqlite3.connect(os.path.join(data, "M7D7MUZIK.db"))
    demo = os.path.join(data, "demo")
    os.makedirs(demo, exist_ok=True)
    bells = [os.path.join(data, "Ziller", n) for n in ("OgrenciZili.wav", "OgretmenZili.wav", "CikisZili.wav")]
    breaks = [sound(demo, "ara%d.mp3" % i, 180, 300 + 40 * i) for i in range(5)]
    lessons = [sound(demo, "ders%d.mp3" % i, 180, 600 + 40 * i) for i in range(5)]
    notice = sound(demo, "duyuru.wav", 8, 880)

    with db:
        if db.execute("SELECT COUNT(*) FROM TABLEDUZEN").fetchone()[0] == 0:
            db.execute("INSERT INTO TABLEDUZEN (DUZEN,DUZENBASLANGIC,DUZENBITIS,ANADUZEN) VALUES (?,?,?,?)",
                       (PROFILE, "01.01.2000", "01.01.2100", "Geçerli"))
        for table in PROFILE_TABLES:
            db.execute('UPDATE "%s" SET DUZEN = ?' % table, (PROFILE,))
        for table in DAY_TABLES[:5]:
            values, flags, start = {}, "", 7 * 60 + 30
            for n in range(1, 24):
                values["OGRN%d" % n] = hhmm(start)
                values["BASLA%d" % n] = hhmm(start + 2)
                values["BITIR%d" % n] = hhmm(start + 32)
                flags += "1111"
                start += 40
            values["BITIR24"] = "23:30"
            flags += "0010"
            values["SAATCHECK"] = flags
            columns = ", ".join('"%s" = ?' % c for c in values)
            db.execute('UPDATE "%s" SET %s WHERE DUZEN = ?' % (table, columns), list(values.values()) + [PROFILE])
        db.execute("""UPDATE TABLEAYARLAR SET DERSTECAL=1, ARADACAL=1, ZILCALMA=1, DERSBASLADI=1, OGRTBASLADI=1,
                      DERSBITTI=1, DERSBASLADIPATH=?, OGRTBASLADIPATH=?, DERSBITTIPATH=?, OTOANFI=1, ANONSCAL=1,
                      AMFIBEKLEME='2' WHERE DUZEN = ?""", bells + [PROFILE])
        db.execute("DELETE FROM TABLELISTEARA")
        db.execute("DELETE FROM TABLELISTEDERS")
        db.execute("DELETE FROM TABLEANONS")
        for i, path in enumerate(breaks):
            db.execute("INSERT INTO TABLELISTEARA VALUES (?,?,?)", ("Ara %d" % (i + 1), path, PROFILE))
        for i, path in enumerate(lessons):
            db.execute("INSERT INTO TABLELISTEDERS VALUES (?,?,?)", ("Ders %d" % (i + 1), path, PROFILE))
        for i in range(20):
            db.execute("INSERT INTO TABLEANONS VALUES (?,?,?,?,?,?)",
                       ("", hhmm(7 * 60 + 50 + 45 * i), "Günlük", "7", notice, PROFILE))
    db.close()


if __name__ == "__main__":
    main()
