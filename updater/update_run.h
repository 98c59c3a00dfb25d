#pragma once

#include "common/ftp/ftp_session.h"
#include "common/ftp/maker_servers.h"
#include "common/platform/mailbox.h"
#include "common/platform/package_files.h"
#include "updater/bell_process.h"
#include "updater/program_install.h"

#include <QDateTime>
#include <QLockFile>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace tanvolet {

class Timer;
class TimerFactory;

// The product the updater serves: the bell program.
struct Product
{
    QString key; // server folder and archive name
    QString executable; // in the program folder
    QString title;
    QString databaseFile; // in the data folder
};
const Product& bellProduct();

// The step list's line or lines for a step code (none for an unknown code).
QStringList durumLines(int code);

// What an update run shows; the updater's windows implement it, the tests record it.
class UpdateView
{
public:
    enum class Icon { None, Information, Critical };
    virtual ~UpdateView() = default;
    // The step list: appends the step's line or lines.
    virtual void Durum(int code) = 0;
    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual void setUpdateEnabled(bool enabled) = 0;
    virtual void setExitEnabled(bool enabled) = 0;
    // The warning, the transfer list and the bar: shown while installing.
    virtual void showInstalling(bool shown) = 0;
    // The warning turns green with the success text.
    virtual void showSucceeded() = 0;
    // A line in the transfer list (a report without a line moves only the bar).
    virtual void transferStatus(const TransferStatus& status) = 0;
    // A modal message box of the system.
    virtual void message(const QString& text, const QString& title, Icon icon) = 0;
    virtual void setBusy(bool busy) = 0;
};

struct UpdateSetup
{
    QString programFolder; // where the updater and the bell program are
    QString dataFolder; // where the bell program's database is
    MakerServers servers;
    QString caFile; // extra certificates for the servers' TLS (tests)
    int repeatMs = 10000; // the release query's repeat
    int repeatsBeforeMessage = 10;
    // Starts the bell program (detached, on the data folder) and watches its first moments. Called on a
    // worker thread.
    std::function<ProgramStart(const QString& program)> startProgram;
    // Ends the bell program that runs on the data folder through its unload, right before the new files are
    // switched in, and waits for its end. Called on a worker thread.
    std::function<BellProgramEnd()> endBellProgram;
    // Starts the guard that starts a bell program again should this updater be killed from the moment the
    // bell program is ended on (called on a worker thread, right before endBellProgram).
    // backupFolder: this run's backup (the copy the guard puts back when what was switched in does not come
    // up).
    std::function<void(const QString& backupFolder)> startGuard;
    // How long the unpacked program may take to answer --version.
    int tryProgramMs = 30000;
    // Called with the name of each step reached ("yedek", "indiriliyor" halfway through the download,
    // "indirildi", "acildi", "tasiniyor", "baslatma"); a step may be reached more than once. "acildi" and
    // "tasiniyor" are reached on a worker thread.
    std::function<void(const char*)> checkpoint;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Writes a line to the updater's log (its steps, its messages, what it installed and started).
    std::function<void(const QString&)> log;
    // The package manager's list of the files of the system's package.
    QString packageFileList = kPackageFileList;
};

// One run of the updater: backup, the current-release query, the database copy sent to the maker, then the
// signed release downloaded, checked and put in place, and the new program started. The network work runs
// on threads of its own; the window stays responsive and every step is reported through the view.
class UpdateRun : public QObject
{
    Q_OBJECT
public:
    UpdateRun(UpdateSetup setup, UpdateView& view, TimerFactory& timers);
    ~UpdateRun() override;

    // The start: false, after the message, when the program is not in the program folder or another updater
    // works in it.
    bool load();
    QString installedVersion() const { return m_installedVersion; }
    QString installedDate() const { return m_installedDate; }
    QString programFolder() const { return m_setup.programFolder; }
    QString windowCaption() const { return m_caption; }

    void cmdGuncelle_Click();
    // The banner's double click: the whole run without sending the database, for the rest of this run.
    void Image2_DblClick();
    bool sendingSkipped() const { return m_skipSending; }
    // Whether this run put a new program in place (and then started it).
    bool installedNew() const { return m_installedNew; }
    // Whether this run started the bell program (the new one, or the old one again after a failed switch).
    bool startedBellProgram() const { return m_startedBell; }
    // Whether this run asked the bell program to end (it may still be ending when the run is over).
    bool signalledBellProgram() const { return m_signalledBell; }
    bool querying() const;

    // The backup stamp of a moment: ddMMyyyy_HHmmss.
    static QString backupStamp(const QDateTime& moment);
    // The database copy's stamp: _yyMMddHHmm.
    static QString sendStamp(const QDateTime& moment);

Q_SIGNALS:
    // The updater ends (the new program was started, or the database could not be sent for want of a link).
    void finished();

private:
    enum class SendResult { NoConnection, Failed, Sent, NothingToSend };
    void update();
    void connected(FtpSession::Failure failure, const QString& detail);
    // The message for a connection that failed: each cause its own, none of them taken for another.
    static QString connectionProblemText(FtpSession::Failure failure, const QString& detail);
    void sendQuery();
    void queryRepeat();
    void queryAnswered(const QString& version);
    // The installed program copied into a new backup folder, the oldest backups beyond three removed; false,
    // after the message, when no whole copy could be made.
    bool backUp();
    void install(const QString& version);
    void afterSending(SendResult result);
    void download(const QString& version);
    void downloaded(int result, const QString& archive, const QString& version);
    // ended: how the bell program was ended for the switch; none when the switch was not reached.
    void switched(const InstallResult& result, std::optional<BellProgramEnd> ended, const QString& version);
    void newProgramStarted(const ProgramStart& start, BellProgramEnd ended);
    // After a switch that failed or a new program that did not start: the bell program is started again
    // before any message waits for a click, then the text is shown.
    void startOldProgramThenTell(const QString& text);
    // The program saved by backUp() put back in place; false when it could not be.
    bool restoreBackup();
    // This run's backup goes again when nothing was installed: the older ones are kept.
    void dropBackup();
    void reach(const char* step);
    // The step list's line and the message box, each also written to the log.
    void durum(int code);
    void tell(const QString& text, const QString& title, UpdateView::Icon icon);
    void endInstalling();
    void finish();
    template <typename Result>
    void inBackground(std::function<Result()> work, std::function<void(UpdateRun*, Result)> done);
    FtpAccount account() const;

    UpdateSetup m_setup;
    UpdateView& m_view;
    std::unique_ptr<Timer> m_repeat;
    std::unique_ptr<QLockFile> m_folderLock; // held from the start to the end of the run
    std::shared_ptr<Mailbox<UpdateRun>> m_mailbox;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    QString m_caption;
    QString m_installedVersion;
    QString m_installedDate;
    bool m_skipSending = false;
    bool m_packaged = false; // the program folder's files belong to the system's package
    bool m_answered = true;
    bool m_installing = false;
    bool m_installedNew = false;
    bool m_startedBell = false;
    bool m_signalledBell = false;
    QString m_backupFolder;
    int m_repeats = 0;
};

} // namespace tanvolet
