#pragma once

#include "common/ftp/maker_servers.h"
#include "common/ftp/transfer_worker.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tanvolet {

class EventLog;
class MessageService;
class frmServisGuncellemeProgress;

// The refresh of a companion program (Yenilemat, Alimat, Verimat) from the maker's file server: the newest
// release folder by the release walk's rule, its archive and the archive's detached signature fetched into
// the program folder, and the archive unpacked there only when the maker's key verifies it. The transfer runs
// on a thread of its own; the refresh window shows its progress.
class CompanionRefresh : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        NoConnection, // nothing shown
        NoFolder, // the release folder could not be opened: reported
        NothingNewer,
        Installed,
        DownloadFailed, // reported; the installed companion is kept
        Refused, // the archive's signature or content was refused: reported, nothing may be run
    };

    CompanionRefresh(MessageService& messages, EventLog& log, QWidget* anchor);
    ~CompanionRefresh() override;

    // Starts the refresh of program name ("Yenilemat"); false when one still runs.
    bool ServisProgramlariVersiyonKontrolu(
        const QString& name, const MakerServers& servers, const QString& programFolder);
    bool running() const { return m_worker.running(); }
    frmServisGuncellemeProgress* window() const;

    // The program's file in the program folder: its name in lower case.
    static QString programFile(const QString& programFolder, const QString& name);

Q_SIGNALS:
    void finished(tanvolet::CompanionRefresh::Outcome outcome);

private:
    MessageService& m_messages;
    EventLog& m_log;
    QPointer<frmServisGuncellemeProgress> m_window;
    TransferWorker m_worker;
};

} // namespace tanvolet
