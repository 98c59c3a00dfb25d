/*
 * Fills the schedule state and the window texts in a fixed sequence that carries on past a failed
 * step. run drives it: guarded steps go through runStep, which turns a false result or a standard
 * exception into a log line, while loadModels logs the failures handed back to it. The main
 * profile is created before the profiles are read, the choice sets the row conditions, the models
 * are read by them and the work list is built from the models. Today's rows and their load date
 * stay in the loader between runs, so an edit can leave the engine's data alone.
 */
#include "bell/startup/main_loader.h"

#include "bell/engine/schedule_state.h"
#include "bell/store/database.h"
#include "bell/store/profiles.h"
#include "common/platform/clock.h"
#include "common/platform/data_paths.h"
#include "common/platform/event_log.h"
#include "common/platform/process_table.h"
#include "common/platform/settings_store.h"

#include <QProcessEnvironment>
#include <exception>

namespace tanvolet {

QString versionCaption()
{
    // The third part of the version is a literal 0: a major of 1, a minor of 2 and a revision of 3
    // give 1.2.0.3.
    return QStringLiteral("TANVOLET - Versiyon : %1.%2.0.%3")
        .arg(TANVOLET_VERSION_MAJOR)
        .arg(TANVOLET_VERSION_MINOR)
        .arg(TANVOLET_VERSION_REVISION);
}

QString profileCaption(const QString& name)
{
    return versionCaption() + QStringLiteral(" - ") + name + QStringLiteral(" Düzeni Kullanılıyor");
}

QString editingCaption(const QString& name)
{
    return versionCaption() + QStringLiteral(" - ") + name + QStringLiteral(" DÜZENİ AYARLANIYOR !");
}

// All five collaborators are kept by reference and not owned, so they must outlive the loader.
MainLoader::MainLoader(
    Database& db, SettingsStore& settings, ProcessTable& processes, EventLog& log, const Clock& clock)
    : m_db(db)
    , m_settings(settings)
    , m_processes(processes)
    , m_log(log)
    , m_clock(clock)
    , m_fileExists(isExistingFile)
{ }

void MainLoader::addStep(const QString& name, std::function<bool(ScheduleState&)> step)
{
    m_extraSteps.append({ name, std::move(step) });
}

void MainLoader::runStep(const QString& name, const std::function<bool()>& step)
{
    bool done = false;
    // Without the clearing, a step that fails for a reason outside the database would be logged
    // with the error of an earlier one.
    m_db.clearLastError();
    try {
        done = step();
    } catch (const std::exception& error) {
        m_log.write(
            QStringLiteral("load step '%1' failed: %2").arg(name, QString::fromLocal8Bit(error.what())));
        return;
    }
    if (!done) {
        const QString error = m_db.lastError();
        m_log.write(QStringLiteral("load step '%1' skipped: %2")
                        .arg(name, error.isEmpty() ? QStringLiteral("failed") : error));
    }
}

// Writes the setting only while no Velumo process is found. A running one counts as success, so
// the step then leaves no log line.
bool MainLoader::resetVelumoSignal()
{
    if (m_processes.ProgramCalisiyorMu(QStringLiteral("Velumo")))
        return true;
    return m_settings.setValue(QStringLiteral("Tanvolet"), QStringLiteral("Velumo"),
        QStringLiteral("CalaniKesme"), QStringLiteral("2"));
}

bool MainLoader::firstStart()
{
    bool created = false;
    if (!createMainProfileOnFirstStart(m_db, &created))
        return false;
    m_createdOnThisLoad = created;
    if (created)
        m_log.write(QStringLiteral("first start: main profile '%1' created")
                        .arg(QString::fromUtf8(kMainProfileName)));
    return true;
}

bool MainLoader::chooseProfile(ScheduleState& state)
{
    bool ok = false;
    state.profiles = readProfiles(m_db, &ok);
    // A failed read returns before the choice, so the rows chosen by the previous load stay in
    // force.
    if (!ok)
        return false;
    const std::optional<QString> inForce = chooseProfileInForce(state.profiles, m_clock.now().date());
    m_todaysRows = inForce ? ProfileCondition::named(*inForce) : ProfileCondition::noProfile();
    m_log.write(inForce ? QStringLiteral("profile in force: %1").arg(*inForce)
                        : QStringLiteral("no profile covers today"));
    // The profile being edited stays the one shown.
    if (state.DuzenAyarModu)
        return true;
    state.DuzenSimdiki = inForce.value_or(QString());
    state.DuzenKullanilanSQLicin = m_todaysRows;
    state.DuzenAyarlanan.clear();
    return true;
}

bool MainLoader::readInstitution(WindowTexts& texts)
{
    bool ok = false;
    QSqlQuery query
        = m_db.run(QStringLiteral("SELECT OKULADI FROM TABLEGENEL ORDER BY rowid LIMIT 1"), {}, &ok);
    if (!ok)
        return false;
    // A table with no row gives an empty name, while a failed query leaves the previous text
    // standing.
    texts.institutionName = query.next() ? query.value(0).toString() : QString();
    return true;
}

void MainLoader::loadModels(const ProfileCondition& rows, const QDate& today, ScheduleModels& models)
{
    QList<FailedStep> failed;
    loadScheduleModels(m_db, rows, today, models, m_fileExists, true, &failed);
    for (const FailedStep& step : std::as_const(failed))
        m_log.write(QStringLiteral("load step '%1' skipped: %2").arg(step.name, step.error));
    if (!models.day.invalidTimes.isEmpty())
        m_log.write(QStringLiteral("timetable cells that hold no time, taken as unset: %1")
                        .arg(models.day.invalidTimes.join(QStringLiteral(", "))));
    if (!models.day.brokenTags.isEmpty())
        m_log.write(QStringLiteral("special-bell tags that do not read, taken as none: %1")
                        .arg(models.day.brokenTags.join(QStringLiteral(", "))));
}

void MainLoader::run(ScheduleState& state, WindowTexts& texts)
{
    runStep(QStringLiteral("Velumo signal"), [&] { return resetVelumoSignal(); });
    runStep(QStringLiteral("work folder"), [&] {
        state.workFolder = ensureWorkFolder(QProcessEnvironment::systemEnvironment());
        return !state.workFolder.isEmpty();
    });
    state.egConstr = m_db.filePath();
    // Must precede the choice below, so that a profile created now is already in the list it
    // reads.
    runStep(QStringLiteral("first start"), [&] { return firstStart(); });
    runStep(QStringLiteral("profile in force"), [&] { return chooseProfile(state); });
    // The caption follows the loaded profile's condition, also in edit mode.
    texts.caption
        = state.DuzenKullanilanSQLicin.holdsName() ? profileCaption(state.DuzenSimdiki) : versionCaption();
    const QDate today = m_clock.now().date();
    // While a profile is edited its models go to the pages only: today's stay with the engine, and are read
    // again only when the day has changed since they were read (the edit may last over midnight).
    if (state.DuzenAyarModu)
        loadModels(state.DuzenKullanilanSQLicin, today, state.editedModels);
    // An edit begun on Monday skips this block until the first run on Tuesday, when the stored day
    // no longer matches. The stored day starts out null, so the very first run gets in as well.
    // Outside an edit each run enters.
    if (!state.DuzenAyarModu || m_todayLoadedFor != today) {
        // In edit mode the state's condition belongs to the edited profile, so today's rows come
        // from the member that chooseProfile keeps.
        loadModels(state.DuzenAyarModu ? m_todaysRows : state.DuzenKullanilanSQLicin, today, state.models);
        m_todayLoadedFor = today;
        // The engine starts today's list afresh; a load of the edited profile alone leaves what plays alone.
        state.SimdiCalDurumu.clear();
        state.CalaniKesme = false;
        state.IstiklalCaliyor = false;
        takeLoadedSettings(state);
        state.workList = buildWorkList(state.models, today, m_fileExists);
        m_log.write(QStringLiteral("work list built: %1 items for %2")
                        .arg(state.workList.size())
                        .arg(today.toString(Qt::ISODate)));
        logBellsWithoutSound(m_log, state.models, m_fileExists);
    }
    runStep(QStringLiteral("institution name"), [&] { return readInstitution(texts); });
    // Added steps find the models and the work list already in place, and one that fails does not
    // hold back the next.
    for (const auto& [name, step] : std::as_const(m_extraSteps))
        runStep(name, [&] { return step(state); });
}

} // namespace tanvolet
