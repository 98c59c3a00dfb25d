#!/usr/bin/env python3
"""Puts today's first lesson a few minutes ahead (student, teacher and exit bell) into every profile of a
schedule database, and with --power-off the power-off minute at the current minute (the next one when this
one is nearly over). For pictures and trials of the countdown and the end-of-day window.
Usage: near-bells.py DATABASE [--power-off]"""
import datetime
import sqlite3
import sys

TABLES = ["TABLESAATPZT", "TABLESAATSALI", "TABLESAATCRS", "TABLESAATPRS", "TABLESAATCUMA", "TABLESAATCTESI",
          "TABLESAATPAZAR"]


def main():
    database, power_off = sys.argv[1], "--power-off" in sys.argv[2:]
    now = datetime.datetime.now()

    def at(minutes):
        return (now + datetime.timedelta(minutes=minutes)).strftime("%H:%M")

    flags = ["0"] * 96
    flags[0:3] = "111"
    values = {"OGRN1": at(3), "BASLA1": at(8), "BITIR1": at(48)}
    if power_off:
        flags[94] = "1"
        values["BITIR24"] = at(0 if now.second < 40 else 1)
    values["SAATCHECK"] = "".join(flags)
    with sqlite3.connect(database) as db:
        columns = ", ".join(name + " = ?" for name in values)
        db.execute("UPDATE " + TABLES[now.weekday()] + " SET " + columns, list(values.values()))


main()
