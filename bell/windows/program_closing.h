#pragma once

#include "bell/engine/program_closer.h"
#include "bell/windows/frm_kapatilacak_programlar.h"

#include <QPointer>
#include <QString>

namespace tanvolet {

class Appearance;
class EventLog;
class MessageService;
class PlatformDialogs;
class ProcessTable;
class TimerFactory;

// The program closer as the main window uses it: the list's window, opened from the "Sabitler" page, and the
// closing before every sound, which takes the entries the window shows while it is open and closes it.
class ProgramClosing
{
public:
    ProgramClosing(ProcessTable& processes, TimerFactory& timers, EventLog& log, MessageService& messages,
        PlatformDialogs& dialogs, Appearance& appearance, QString programFolder);
    ~ProgramClosing();

    // "Kapatılacak Programları Ayarla": the window, loaded from the file when it is not open, in the main
    // window's colours and centred on it.
    void open(QWidget* mainWindow);
    void ProgramlariKapat();

    frmKapatilacakProgramlar* windowIfOpen() const { return m_window; }
    QString listFile() const { return m_listFile; }
    ProgramCloser& closer() { return m_closer; }

private:
    EventLog& m_log;
    MessageService& m_messages;
    PlatformDialogs& m_dialogs;
    Appearance& m_appearance;
    QString m_listFile;
    ProgramCloser m_closer;
    QPointer<frmKapatilacakProgramlar> m_window;
};

} // namespace tanvolet
