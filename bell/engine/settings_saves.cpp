/*
 * Stores a BellSettings value in TABLEAYARLAR in two separate parts. The per-profile columns go to
 * the rows that a ProfileCondition picks, while the shared constants go to every row of the table.
 * Both statements bind by position, so the value lists must keep the order of the column lists.
 * After the constants are stored, takeConstants can bring a loaded settings value into line
 * without reading the table again.
 */
#include "bell/engine/settings_saves.h"

#include "bell/store/database.h"

namespace tanvolet {

namespace {

int flag(bool value)
{
    return value ? 1 : 0;
}

QString text(int value)
{
    return QString::number(value);
}

} // namespace

bool saveProfileSettings(
    Database& db, const ProfileCondition& profile, const BellSettings& s, int araSonCalan, int dersSonCalan)
{
    // Columns of text type get text, as they always held; the path columns take any file name, quotes too.
    bool ok = false;
    // The 34 column values come first and the profile's values last, because the WHERE condition
    // stands at the end of the statement. A column added in the middle needs its value at the same
    // place in the list, or each later value lands one column off. The two music positions come
    // from the arguments because the engine's running positions are held in ScheduleState, apart
    // from the loaded settings row.
    db.run(QStringLiteral(
               "UPDATE TABLEAYARLAR SET DERSTECAL=?, ARADACAL=?, DERSBASLADI=?, OGRTBASLADI=?, DERSBITTI=?, "
               "DERSBASLADIPATH=?, OGRTBASLADIPATH=?, DERSBITTIPATH=?, DERSSEVIYE=?, ARASEVIYE=?, "
               "OGRNSEVIYE=?, OGRTSEVIYE=?, DERSBITTISEVIYE=?, ZILCALMA=?, SIMDI=?, ARASONCALAN=?, "
               "DERSSONCALAN=?, SIMDISEVIYE=?, SIMDIGSEVIYE=?, OGRNZILSURESI=?, OGRTZILSURESI=?, "
               "BITTIZILSURESI=?, OGRNZILSURESIANONS=?, OGRTZILSURESIANONS=?, BITTIZILSURESIANONS=?, "
               "OGRNSEVIYEANONS=?, OGRTSEVIYEANONS=?, DERSBITTISEVIYEANONS=?, DERSBASLADIPATHANONS=?, "
               "OGRTBASLADIPATHANONS=?, DERSBITTIPATHANONS=?, DERSBASLADIANONS=?, OGRTBASLADIANONS=?, "
               "DERSBITTIANONS=? WHERE %1")
               .arg(profile.sql()),
        QVariantList { flag(s.chkDersteCal), flag(s.chkAradaCal), flag(s.chkDersBasladi),
            flag(s.chkOgrtBasladi), flag(s.chkDersBitti), s.txtDersBasladi, s.txtOgrtBasladi, s.txtDersBitti,
            s.SesDers, s.SesAra, s.SesOgrn, s.SesOgrt, s.SesDersBitti, flag(s.chkZilCalma), s.txtSimdi,
            araSonCalan, dersSonCalan, s.SesIstiklal, s.SesGSimdi, text(s.cmbOgrnCalSuresi),
            text(s.cmbOgretmenCalSuresi), text(s.cmbCikisCalSuresi), text(s.cmbOgrnCalSuresiAnons),
            text(s.cmbOgretmenCalSuresiAnons), text(s.cmbCikisCalSuresiAnons), text(s.SesOgrnAnons),
            text(s.SesOgrtBasladiAnons), text(s.SesDersBittiAnons), s.txtDersBasladiAnons,
            s.txtOgrtBasladiAnons, s.txtDersBittiAnons, text(flag(s.chkDersBasladiAnons)),
            text(flag(s.chkOgrtBasladiAnons)), text(flag(s.chkDersBittiAnons)) }
            + profile.values(),
        &ok);
    return ok;
}

bool saveConstants(Database& db, const BellSettings& s)
{
    bool ok = false;
    // There is no WHERE clause on purpose: each profile's row carries its own copy of these ten
    // columns, and all copies must agree whichever profile is loaded next.
    db.run(QStringLiteral("UPDATE TABLEAYARLAR SET OTOANFI=?, COMPORT=?, AMFIBEKLEME=?, CIN=?, OTOMATIK=?, "
                          "HAFTAICI=?, HAFTASONU=?, ZEMINRENGI=?, DUGMERENGI=?, GRUPZEMINRENGI=?"),
        { flag(s.chkOtoAnfi), text(s.cmbComPort), text(s.cmbAmfiBekleme), flag(s.ChkCin), flag(s.chkOtomatik),
            flag(s.chkHaftaici), flag(s.chkHaftasonu), s.ZEMINRENGI, s.DUGMERENGI, s.GRUPZEMINRENGI },
        &ok);
    return ok;
}

// These are the same ten fields that saveConstants writes. A new constant belongs in both places,
// otherwise the loaded settings differ from the stored row until the next load.
void takeConstants(BellSettings& into, const BellSettings& from)
{
    into.chkOtoAnfi = from.chkOtoAnfi;
    into.cmbComPort = from.cmbComPort;
    into.cmbAmfiBekleme = from.cmbAmfiBekleme;
    into.ChkCin = from.ChkCin;
    into.chkOtomatik = from.chkOtomatik;
    into.chkHaftaici = from.chkHaftaici;
    into.chkHaftasonu = from.chkHaftasonu;
    into.ZEMINRENGI = from.ZEMINRENGI;
    into.DUGMERENGI = from.DUGMERENGI;
    into.GRUPZEMINRENGI = from.GRUPZEMINRENGI;
}

} // namespace tanvolet
