#pragma once

#include "bell/amplifier/amplifier_controller.h"
#include "bell/engine/schedule_loader.h"
#include "bell/store/profiles.h"

#include <QList>
#include <QString>

namespace tanvolet {

// The schedule's state: the profile in force, the loaded models, today's work list and the engine's position,
// music, anthem and play-now bookkeeping. The main window holds the one instance; the load fills it, the
// pages edit its models through their saves, the engine carries the work list out. The amplifier's state is
// the amplifier controller's, the player's status the player control's, and window texts the window's.
struct ScheduleState
{
    QString egConstr; // the database file the load works on
    QString DuzenSimdiki; // profile shown: the one in force, or the one being edited
    ProfileCondition DuzenKullanilanSQLicin; // rows of the loaded profile
    QString DuzenAyarlanan; // profile being edited, else empty
    bool DuzenAyarModu = false;
    QList<ProfileRow> profiles; // the profile list, in stored order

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
    QString SimdiCalDurumu;
    bool CalaniKesme = false;
    bool IstiklalCaliyor = false;

    ScheduleModels models; // today's profile: the weekday, settings, music lists and announcements in use
    // The models of the profile being edited. The pages show them while a profile is edited; the engine goes
    // on with today's, so the bells of the day keep their own sounds and levels.
    ScheduleModels editedModels;
    WorkList workList; // today's work list of the profile in force
    QString workFolder; // private folder of decoded sound copies

    // The profile whose rows saves write: the edited one, else the one shown.
    QString workingProfile() const { return DuzenAyarlanan.isEmpty() ? DuzenSimdiki : DuzenAyarlanan; }
    // The models the pages show and their saves change.
    ScheduleModels& shownModels() { return DuzenAyarModu ? editedModels : models; }
    const ScheduleModels& shownModels() const { return DuzenAyarModu ? editedModels : models; }
};

// Takes the members the engine keeps apart from the loaded settings row: the anthem file (also into the
// play-now box) and the music positions.
inline void takeLoadedSettings(ScheduleState& state)
{
    state.IstiklalDosyasi = state.models.settings.txtSimdi;
    state.txtSimdi = state.IstiklalDosyasi;
    state.AraSonCalan = state.models.settings.AraSonCalan;
    state.DersSonCalan = state.models.settings.DersSonCalan;
}

// The settings row's part that the amplifier control works with.
inline AmplifierSettings amplifierSettingsOf(const BellSettings& s)
{
    return { s.chkOtoAnfi, s.cmbComPort, s.cmbAmfiBekleme };
}

} // namespace tanvolet
