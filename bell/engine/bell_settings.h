#pragma once

#include "bell/store/profiles.h"

#include <QString>
#include <functional>

namespace tanvolet {

class Database;

// The settings row of the loaded profile, as the settings pages show it. Paths are empty when their file is
// missing; duration choices are list indexes (0 = the whole file).
struct BellSettings
{
    bool chkOtomatik = false;
    bool chkHaftaici = false;
    bool chkHaftasonu = false;
    bool chkAradaCal = false;
    bool chkDersteCal = false;
    bool chkZilCalma = false;

    bool chkDersBasladi = false;
    bool chkOgrtBasladi = false;
    bool chkDersBitti = false;
    QString txtDersBasladi;
    QString txtOgrtBasladi;
    QString txtDersBitti;
    int cmbOgrnCalSuresi = 0;
    int cmbOgretmenCalSuresi = 0;
    int cmbCikisCalSuresi = 0;

    bool chkDersBasladiAnons = false;
    bool chkOgrtBasladiAnons = false;
    bool chkDersBittiAnons = false;
    QString txtDersBasladiAnons;
    QString txtOgrtBasladiAnons;
    QString txtDersBittiAnons;
    int cmbOgrnCalSuresiAnons = 0;
    int cmbOgretmenCalSuresiAnons = 0;
    int cmbCikisCalSuresiAnons = 0;

    QString txtSimdi;
    bool chkOtoAnfi = false;
    int cmbComPort = 0;
    int cmbAmfiBekleme = 0;
    bool chkAnons = false;

    int SesOgrn = 7;
    int SesOgrt = 7;
    int SesDersBitti = 7;
    int SesOgrnAnons = 7;
    int SesOgrtBasladiAnons = 7;
    int SesDersBittiAnons = 7;
    int SesDers = 7;
    int SesAra = 7;
    int SesIstiklal = 7;
    int SesGSimdi = 7;
    bool ChkCin = false;
    int AraSonCalan = 0;
    int DersSonCalan = 0;

    QString ZEMINRENGI = QStringLiteral("&H80FFFF");
    QString DUGMERENGI = QStringLiteral("&H80C0FF");
    QString GRUPZEMINRENGI = QStringLiteral("&HC0E0FF");
};

enum class BellKind { None, Student, Teacher, Exit };

// The settings of one bell kind, picked out of the row.
struct KindSettings
{
    bool enabled = false; // the kind rings at all
    QString file;
    int level = 0;
    int duration = 0; // list index
    bool announce = false;
    QString announceFile;
    int announceLevel = 0;
    int announceDuration = 0; // list index
};
KindSettings settingsOf(const BellSettings& settings, BellKind kind);
// The same fields from a special-bell tag: "enabled|file|level|duration|announce|file|level|duration".
KindSettings specialBellSettings(const QString& tag);

// The duration lists: "Orjinal" then seconds, 16 entries; the special-bell list goes on to 26.
int bellDurationSeconds(int index);
int specialDurationSeconds(int index);

// Reads the first settings row of the profile into settings by the loading rules: a value that is Null or
// does not convert leaves its field as it was; a duration above 15 becomes 0; a path is kept only when its
// file exists; empty colours get their defaults. Returns false when no row could be read (settings
// unchanged).
bool loadBellSettings(Database& db, const ProfileCondition& condition, BellSettings& settings,
    const std::function<bool(const QString&)>& fileExists);

} // namespace tanvolet
