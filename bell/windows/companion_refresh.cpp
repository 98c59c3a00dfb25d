#include "bell/windows/companion_refresh.h"

#include "bell/windows/frm_servis_guncelleme_progress.h"
#include "common/ftp/archives.h"
#include "common/ftp/signature.h"
#include "common/ftp/versions.h"
#include "common/platform/event_log.h"
#include "common/platform/message_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <memory>

namespace tanvolet {

namespace {

// What the job on the transfer thread found; read on the window's thread once the job ended.
// A report through the transfer's status channel that stands for "the download starts" (the window then
// shows its download frame); no transfer reports a negative size.
constexpr qint64 kDownloadStarts = -1;

// Whether an archive of companion program name would put files over the bell program's own programs. Those
// change only through the updater (its backup, its switch that a power cut cannot leave half done); a
// companion's archive is unpacked file by file in place. The updater's own archive may replace the updater.
bool replacesTheBellProgram(const QString& archive, const QString& name)
{
    const std::optional<QStringList> entries = rarEntryNames(archive);
    if (!entries)
        return true;
    for (const QString& entry : *entries) {
        const QString first = QDir::cleanPath(entry).section(u'/', 0, 0);
        if (first != name.toLower()
            && (first == QLatin1String("tanvolet") || first == QLatin1String("kapamat")
                || first == QLatin1String("yenilemat")))
            return true;
    }
    return false;
}

struct RefreshState
{
    std::atomic<int> outcome { static_cast<int>(CompanionRefresh::Outcome::NoConnection) };
    std::atomic<int> signature { static_cast<int>(SignatureCheck::Result::Valid) };
    QString release; // written by the job, read after it ended
};

} // namespace

CompanionRefresh::CompanionRefresh(MessageService& messages, EventLog& log, QWidget* anchor)
    : m_messages(messages)
    , m_log(log)
    , m_window(new frmServisGuncellemeProgress(anchor))
{
    connect(&m_worker, &TransferWorker::status, this, [this](const TransferStatus& status) {
        if (!m_window)
            return;
        if (status.maximum == kDownloadStarts)
            m_window->showUpdating();
        else
            m_window->addStatus(status);
    });
}

CompanionRefresh::~CompanionRefresh()
{
    delete m_window.data();
}

frmServisGuncellemeProgress* CompanionRefresh::window() const
{
    return m_window;
}

QString CompanionRefresh::programFile(const QString& programFolder, const QString& name)
{
    return QDir(programFolder).filePath(name.toLower());
}

bool CompanionRefresh::ServisProgramlariVersiyonKontrolu(
    const QString& name, const MakerServers& servers, const QString& programFolder)
{
    if (m_worker.running())
        return false;
    m_window->setProgramName(name);
    m_window->showChecking();

    const auto state = std::make_shared<RefreshState>();
    const QString lower = name.toLower();
    const QString archive = QDir(programFolder).filePath(lower + QStringLiteral(".rar"));
    const QString local = programFile(programFolder, name);
    const QString publicKey = servers.publicKey;
    const bool started = m_worker.start(
        { servers.ftpHost, servers.ftpPort, servers.ftpUser, servers.ftpPassword, {}, servers.allowPlainFtp },
        [=](FtpSession& ftp) {
            using O = Outcome;
            // The archive and its signature go whatever the outcome (and a killed run's at the next one):
            // what is kept is what was unpacked from them.
            const auto removeDownload = [&] {
                QFile::remove(archive);
                QFile::remove(archive + QStringLiteral(".minisig"));
            };
            removeDownload();
            const auto finish = [&](O outcome) {
                removeDownload();
                state->outcome = static_cast<int>(outcome);
                return true;
            };
            if (!ftp.FtpKlasorSec(MakerServers::companionFolder(name)))
                return finish(O::NoFolder);
            const std::optional<QList<FtpEntry>> entries = ftp.FtpKlasorListele();
            const QString newest
                = newestRelease(entries ? listingLines(*entries) : QStringList(), fileVersion(local));
            if (newest == QLatin1String("1.0.0.0"))
                return finish(O::NothingNewer);
            state->release = newest;
            ftp.reportStatus({ QString(), kDownloadStarts, kDownloadStarts });
            const QString remote = MakerServers::companionArchive(name, newest);
            if (!ftp.FtpDosyaAl(remote, archive))
                return finish(O::DownloadFailed);
            ftp.FtpDosyaAl(remote + QStringLiteral(".minisig"), archive + QStringLiteral(".minisig"));
            // Nothing from the server is unpacked, let alone run, unless the maker signed it.
            const SignatureCheck check
                = verifyRelease(archive, archive + QStringLiteral(".minisig"), publicKey, lower, newest);
            if (!check.valid()) {
                state->signature = static_cast<int>(check.result);
                return finish(O::Refused);
            }
            if (replacesTheBellProgram(archive, name) || !RarAc(archive, programFolder))
                return finish(O::Refused);
            if (QFileInfo(local).isFile())
                QFile::setPermissions(
                    local, QFile::permissions(local) | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
            return finish(O::Installed);
        },
        true);
    if (!started)
        return false;

    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&m_worker, &TransferWorker::finished, this,
        [this, state, name, connection](bool, const QString& error) {
            disconnect(*connection);
            const auto outcome = static_cast<Outcome>(state->outcome.load());
            m_log.write(QStringLiteral("companion %1: outcome %2%3")
                            .arg(name)
                            .arg(static_cast<int>(outcome))
                            .arg(error.isEmpty() ? QString() : QStringLiteral(" (") + error + u')'));
            switch (outcome) {
            case Outcome::NoFolder:
                m_messages.Mesaj(QStringLiteral("Bir hata oluştu, lütfen daha sonra tekrar deneyiniz."), 16,
                    QStringLiteral("UYARI"));
                break;
            case Outcome::DownloadFailed:
                m_messages.Mesaj(QStringLiteral("Morvadelka'e %1 güncelleştirilemiyor, mevcut sürümle "
                                                "gönderilecektir?")
                                     .arg(name),
                    0, QString());
                break;
            case Outcome::Refused: {
                const auto result = static_cast<SignatureCheck::Result>(state->signature.load());
                m_messages.Mesaj(result == SignatureCheck::Result::Valid
                        ? QStringLiteral("%1 güncellemesi açılamadı. Dosya çalıştırılmadı.").arg(name)
                        : signatureProblemText(result, name.toLower() + QStringLiteral(".rar")),
                    16, QStringLiteral("UYARI"));
                break;
            }
            case Outcome::NoConnection:
            case Outcome::NothingNewer:
            case Outcome::Installed:
                break;
            }
            if (m_window)
                m_window->hide();
            Q_EMIT finished(outcome);
        });
    return true;
}

} // namespace tanvolet
