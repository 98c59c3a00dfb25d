#pragma once

#include "bell/engine/schedule_loader.h"
#include "bell/store/profiles.h"

#include <QList>
#include <QString>

namespace tanvolet {

// The shared state of the main window. The window owns one; the load, the pages and the engine work on it.
struct MainState
{
    QString egConstr; // the database file the load works on
    QString DuzenSimdiki; // profile shown: the one in force, or the one being edited
    ProfileCondition DuzenKullanilanSQLicin; // rows of the loaded profile
    QString DuzenAyarlanan; // profile being edited, else empty
    bool DuzenAyarModu = false;

    int egMevcutItem = 0; // item last started, counted from 1 (1 = the header: nothing started)
    int Asama = 3; // stage of the current item: 1 before-action, 2 main action, 3 after-action
    QString ZilSonrasi; // the announcement that follows the bell now sounding, else empty
    int IstiklalSayaci = 0; // 30-second steps left before a delayed anthem
    enum class MusicSource { None, Break, Lesson };
    MusicSource CalanListe = MusicSource::None; // the list the last song was started from
    QString txtSimdi; // the play-now box: normally the anthem file
    QString txtSimdiTag; // "volume-duration" of a play-now waiting for the amplifier
    int egZilCalmaTimerSayaci = 0;
    QString GunSaatCheck;
    int AraSonCalan = 0;
    int DersSonCalan = 0;
    QString IstiklalDosyasi;
    bool AnfiAcik = false;
    bool CikisBekliyor = false;
    QString AmfiyiAcan;
    QString SimdiCalDurumu;
    int AmfiDenemeSayisi = 0; // failed confirmations in a row
    bool AmfiIstenen = false; // the amplifier state last requested (true = on)
    QString AmfiCevabi; // the board's last answer
    bool CalaniKesme = false;
    bool IstiklalCaliyor = false;

    ScheduleModels models; // the shown weekday, settings, music lists and announcements
    WorkList workList; // today's work list of the profile in force

    // What the window shows.
    QString caption;
    QString statusText;
    QString lblSaat; // the clock line, its colon blinking with the tick
    QString lblTarihSaat; // date, day, time and profile
    QString institutionName;
    QList<ProfileRow> profiles; // the profile list, in stored order
    QString workFolder; // private folder of decoded sound copies

    // The profile whose rows saves write: the edited one, else the one shown.
    QString workingProfile() const { return DuzenAyarlanan.isEmpty() ? DuzenSimdiki : DuzenAyarlanan; }
};

// Takes the members the engine keeps apart from the loaded settings row: the anthem file (also into the
// play-now box) and the music positions.
inline void takeLoadedSettings(MainState& state)
{
    state.IstiklalDosyasi = state.models.settings.txtSimdi;
    state.txtSimdi = state.IstiklalDosyasi;
    state.AraSonCalan = state.models.settings.AraSonCalan;
    state.DersSonCalan = state.models.settings.DersSonCalan;
}

// "TANVOLET - Versiyon : 1.0.0.0"
QString versionCaption();
// versionCaption() + " - " + name + " Düzeni Kullanılıyor"
QString profileCaption(const QString& name);

inline constexpr auto kMakerStatusText = "Morvadelka Bilgisayar Ltd.Şti.";
inline constexpr auto kUnsetInstitutionName = "OKUL ADI BELİRTİLMEMİŞ";

} // namespace tanvolet
