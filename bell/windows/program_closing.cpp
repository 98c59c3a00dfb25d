/*
 * Keeps at most one list window and feeds the closer from it or from the list file. Both paths
 * turn on m_window, a guarded pointer that becomes null by itself when the window is destroyed:
 * open() then builds a new one, and ProgramlariKapat() reads the file.
 */
#include "bell/windows/program_closing.h"

#include "bell/windows/appearance.h"
#include "bell/windows/frm_kapatilacak_programlar.h"

#include <QDir>

namespace tanvolet {

ProgramClosing::ProgramClosing(ProcessTable& processes, TimerFactory& timers, EventLog& log,
    MessageService& messages, PlatformDialogs& dialogs, Appearance& appearance, QString programFolder)
    : m_log(log)
    , m_messages(messages)
    , m_dialogs(dialogs)
    , m_appearance(appearance)
    , m_listFile(QDir(programFolder).filePath(QString::fromLatin1(kProgramListFileName)))
    , m_closer(processes, timers, log)
{ }

ProgramClosing::~ProgramClosing()
{
    // Null when the main window, its parent, has already destroyed it; the delete then does
    // nothing.
    delete m_window;
}

void ProgramClosing::open(QWidget* mainWindow)
{
    if (!m_window) {
        m_window = new frmKapatilacakProgramlar(m_listFile, m_dialogs, m_messages, m_log, mainWindow);
        m_appearance.follow(m_window);
        if (mainWindow) {
            // Only a newly made window is centred; one still open stays where the user put it.
            QRect place = m_window->geometry();
            place.moveCenter(mainWindow->geometry().center());
            m_window->setGeometry(place);
        }
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void ProgramClosing::ProgramlariKapat()
{
    if (m_window) {
        // Taken before unload(), so that the entries on screen are used, not those in the file.
        const QList<ListedProgram> shown = m_window->programsShown();
        m_window->unload();
        m_closer.ProgramlariKapat(shown);
        return;
    }
    m_closer.ProgramlariKapat(readProgramList(m_listFile, m_log));
}

} // namespace tanvolet
