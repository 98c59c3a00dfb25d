#pragma once

#include "bell/store/profiles.h"

#include <QDate>
#include <QString>
#include <functional>

namespace tanvolet {

class Clock;
class Database;
class EventLog;
class ProcessTable;
class SettingsStore;
struct ScheduleModels;
struct ScheduleState;

// What the window shows of a load: its caption and the institution's name.
struct WindowTexts
{
    QString caption;
    QString institutionName;
};

// "TANVOLET - Versiyon : 1.0.0.0"
QString versionCaption();
// versionCaption() + " - " + name + " Düzeni Kullanılıyor"
QString profileCaption(const QString& name);
// versionCaption() + " - " + name + " DÜZENİ AYARLANIYOR !"
QString editingCaption(const QString& name);

// The core of the main window's load: chooses the profile in force and reads what the pages and the
// engine need into the schedule state, and the window's texts. Runs at start, after every profile operation
// and at the day change. A step that fails is skipped and logged; the load always completes.
class MainLoader
{
public:
    MainLoader(
        Database& db, SettingsStore& settings, ProcessTable& processes, EventLog& log, const Clock& clock);

    void run(ScheduleState& state, WindowTexts& texts);

    // Extra steps that later layers add after the built-in ones, in order (the widget refresh, ...).
    void addStep(const QString& name, std::function<bool(ScheduleState&)> step);
    // How file existence is tested (the real file system unless a test says otherwise).
    void setFileExists(std::function<bool(const QString&)> fileExists)
    {
        m_fileExists = std::move(fileExists);
    }

    // Whether the last run found no profile and created the main one (the program's first start).
    bool createdMainProfile() const { return m_createdOnThisLoad; }

private:
    bool resetVelumoSignal();
    bool firstStart();
    bool m_createdOnThisLoad = false;
    // Reads the profile list and the profile in force today (m_todaysRows); outside an edit that profile
    // becomes the one shown.
    bool chooseProfile(ScheduleState& state);
    // Reads the models of those rows for today and logs what could not be read.
    void loadModels(const ProfileCondition& rows, const QDate& today, ScheduleModels& models);
    bool readInstitution(WindowTexts& texts);
    void runStep(const QString& name, const std::function<bool()>& step);

    Database& m_db;
    SettingsStore& m_settings;
    ProcessTable& m_processes;
    EventLog& m_log;
    const Clock& m_clock;
    QList<std::pair<QString, std::function<bool(ScheduleState&)>>> m_extraSteps;
    std::function<bool(const QString&)> m_fileExists;
    ProfileCondition m_todaysRows; // the rows of the profile in force, as the last load chose it
    QDate m_todayLoadedFor; // the day today's models and work list were last read for
};

} // namespace tanvolet
