/*
 * Runs one update from the click to the restarted bell program, as a chain of steps that each
 * start the next. update checks the folder and connects, sendQuery asks for the current release
 * until queryAnswered gets a version, and install makes the backup and sends the database copy.
 * Then download, downloaded and switched fetch, verify and put in the release, and
 * newProgramStarted keeps it or goes back to the backup. Slow work runs through inBackground on
 * threads that get copies of what they need and hand their result back through the mailbox. load
 * has to come first, since it sets the caption, the installed version and the folder lock that
 * later steps use.
 */
#include "updater/update_run.h"

#include "common/ftp/archives.h"
#include "common/ftp/internet_check.h"
#include "common/ftp/signature.h"
#include "common/ftp/versions.h"
#include "common/platform/data_paths.h"
#include "common/platform/package_files.h"
#include "common/platform/timer.h"
#include "updater/program_install.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QUuid>

namespace tanvolet {

namespace {

const QString kUyari = QStringLiteral("Uyarı");
const QString kDownloadName = QStringLiteral("exetemp.arj");

// Bounds one query; how often it is repeated is set by repeatMs and repeatsBeforeMessage in the
// setup.
constexpr int kQueryTimeoutSeconds = 10;
// The connection's answer when the internet is there but the file server does not answer.
constexpr int kServerUnreachable = -1;
constexpr int kBackupsKept = 3;

// A plain enum, because download passes its result through inBackground as an int.
enum Downloaded { DownloadOk = 0, DownloadNoConnection = 1, DownloadFailed = 2 };

// A consistent copy of the database, taken while the bell program may be writing to it; empty on failure.
bool copyDatabase(const QString& source, const QString& copy)
{
    // Qt keeps connections in a table by name for the whole process; a fresh UUID keeps two copies
    // from sharing one.
    const QString connection = QStringLiteral("yenilemat-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(source);
        // Opened for reading alone, so the school's database is not changed; a lock held by the
        // bell program is waited for up to 10 seconds.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        if (db.open()) {
            QSqlQuery vacuum(db);
            // VACUUM INTO writes a complete new database from one read transaction, so changes
            // made meanwhile cannot leave a half-written copy, as copying the file could. SQLite
            // refuses a target that already exists with contents, so copy must name a new file.
            vacuum.prepare(QStringLiteral("VACUUM INTO ?"));
            vacuum.addBindValue(copy);
            ok = vacuum.exec();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok && QFileInfo(copy).isFile();
}

} // namespace

// Gives the lines for a status code; a code without a case gives an empty list, for which durum
// logs nothing.
QStringList durumLines(int code)
{
    switch (code) {
    case 0:
        return { QStringLiteral("Versiyon güncelleme süreci başlatılıyor.") };
    case 1:
        return { QStringLiteral("Yedek alınacak klasör oluşturuluyor.") };
    case 2:
        return { QStringLiteral("İşlem tamamlandı.") };
    case 3:
        return { QStringLiteral("Yedek alınıyor.") };
    case 4:
        return { QStringLiteral("Sunucuya bağlanılıyor.") };
    case 5:
        return { QStringLiteral("Bağlantı sağlandı.") };
    case 9:
        return { QStringLiteral("Program indiriliyor...") };
    case 10:
        return { QStringLiteral("Yükleme tamamlandı.") };
    case 11:
        return { QStringLiteral("Sistem yapılandırılıyor."),
            QStringLiteral("Lütfen başka işlem yapmayınız.") };
    case 12:
        return { QStringLiteral("İşlem başarı ile tamamlandı."),
            QStringLiteral("Programınızı yeni hali ile kullanabilirsiniz.") };
    case 14:
        return { QStringLiteral("Program yüklenirken hata meydana geldi.") };
    case 17:
        return { QStringLiteral("Tekrar deneniyor.") };
    case 18:
        return { QStringLiteral("Lütfen bekleyiniz.") };
    case 20:
        return { QStringLiteral("Bilgiler gönderiliyor.") };
    default:
        return {};
    }
}

// The one description of the updated product. The key goes into the release query, the remote
// paths and the signature check, while the executable is the file name in the program folder; both
// are tanvolet here but are used apart.
const Product& bellProduct()
{
    static const Product product { QStringLiteral("tanvolet"), QStringLiteral("tanvolet"),
        QStringLiteral("TANVOLET (Zil Programı)"), QString::fromLatin1(kDatabaseFileName) };
    return product;
}

UpdateRun::UpdateRun(UpdateSetup setup, UpdateView& view, TimerFactory& timers)
    : m_setup(std::move(setup))
    , m_view(view)
    , m_repeat(timers.createTimer())
    , m_mailbox(std::make_shared<Mailbox<UpdateRun>>(this))
    , m_cancel(std::make_shared<std::atomic<bool>>(false))
{
    m_repeat->setInterval(m_setup.repeatMs);
    connect(m_repeat.get(), &Timer::timeout, this, &UpdateRun::queryRepeat);
}

// The flag tells a transfer still under way to stop, and closing the mailbox cuts the way back to
// this object; the threads themselves are not waited for.
UpdateRun::~UpdateRun()
{
    m_cancel->store(true);
    m_mailbox->close();
}

bool UpdateRun::querying() const
{
    return m_repeat->isActive();
}

// Must keep the format that pruneBackups parses, or old backups would no longer be recognised and
// would pile up.
QString UpdateRun::backupStamp(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("ddMMyyyy_HHmmss"));
}

// Gives an underscore and ten digits, for example _2403051015 for 5 March 2024, 10:15.
// removeSendLeftovers looks for exactly this shape, so the two have to change together.
QString UpdateRun::sendStamp(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("_yyMMddHHmm"));
}

FtpAccount UpdateRun::account() const
{
    const MakerServers& s = m_setup.servers;
    return { s.ftpHost, s.ftpPort, s.ftpUser, s.ftpPassword, m_setup.caFile, s.allowPlainFtp };
}

// Runs work on a new thread and posts done with its result to the mailbox. work must not touch the
// run or the view: it gets its values by capture, and done alone receives the run. Result is
// copied into the posted call, so it has to be copyable. The thread object deletes itself once
// finished, so no caller keeps it.
template <typename Result>
void UpdateRun::inBackground(std::function<Result()> work, std::function<void(UpdateRun*, Result)> done)
{
    QThread* thread = QThread::create([work = std::move(work), done = std::move(done), mailbox = m_mailbox] {
        Result result = work();
        mailbox->post([done, result](UpdateRun* run) { done(run, result); });
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void UpdateRun::durum(int code)
{
    m_view.Durum(code);
    if (m_setup.log) {
        for (const QString& line : durumLines(code))
            m_setup.log(line);
    }
}

// Logs the text before showing it, so the log has the message even if the program ends while it is
// on screen. Line breaks of the \r\n kind become spaces in the log, and the view gets the text
// unchanged.
void UpdateRun::tell(const QString& text, const QString& title, UpdateView::Icon icon)
{
    if (m_setup.log)
        m_setup.log(QStringLiteral("message: %1")
                        .arg(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
    m_view.message(text, title, icon);
}

void UpdateRun::reach(const char* step)
{
    if (m_setup.checkpoint)
        m_setup.checkpoint(step);
}

// Prepares the run and says whether it can go on; false means the user has already been told why.
// The leftovers are cleared once the lock has been tried, as they could belong to a running
// updater.
bool UpdateRun::load()
{
    const Product& product = bellProduct();
    const QString executable = QDir(m_setup.programFolder).filePath(product.executable);
    if (!QFileInfo(executable).isFile()) {
        tell(QStringLiteral("Uygulama bulunamadı"), QStringLiteral("UYARI"), UpdateView::Icon::Information);
        return false;
    }
    // The package's files are replaced by a newer package only: nothing is written there, not even by the
    // superuser (who could, and would leave the package manager's files changed and a backup behind).
    m_packaged = listedInPackage(m_setup.packageFileList, executable);
    // One updater per folder: a second one would take the first one's unpacking folder and download for
    // leftovers of an interrupted run. A lock left by a killed updater is taken over. A folder where the lock
    // cannot be made at all is reported when the update starts.
    if (!m_packaged) {
        m_folderLock = std::make_unique<QLockFile>(
            QDir(m_setup.programFolder).filePath(QStringLiteral(".yenilemat.kilit")));
        // Zero turns off expiry by age. With Qt's default of 30 seconds a second updater could
        // take the lock from a live one in the middle of a long download; a lock whose process is
        // gone is still recognised.
        m_folderLock->setStaleLockTime(0);
        if (!m_folderLock->tryLock(0) && m_folderLock->error() == QLockFile::LockFailedError) {
            tell(QStringLiteral("Güncelleme programı bu klasörde zaten çalışıyor."), QStringLiteral("UYARI"),
                UpdateView::Icon::Information);
            return false;
        }
        removeInstallLeftovers(m_setup.programFolder);
        removeDownloadLeftovers(m_setup.programFolder, kDownloadName);
        removeSendLeftovers(m_setup.programFolder);
    }
    m_caption = product.title + QStringLiteral(" Versiyon Güncelleme Programı. v 1.0");
    m_view.setCaption(m_caption);
    m_installedVersion = fileVersion(executable);
    const QFileInfo info(executable);
    // Not every file system records a birth time; the last change stands in for it then.
    const QDate made = (info.birthTime().isValid() ? info.birthTime() : info.lastModified()).date();
    // The numbers are not padded: 5 March 2024 becomes 5 / 3 / 2024.
    m_installedDate = QStringLiteral("%1 / %2 / %3").arg(made.day()).arg(made.month()).arg(made.year());
    return true;
}

// Starts the same update but with the flag that makes install go straight to the download, without
// sending the database.
void UpdateRun::Image2_DblClick()
{
    m_skipSending = true;
    cmdGuncelle_Click();
}

// A click during an installation is ignored, since a second run through the steps would use the
// same download file and backup folder.
void UpdateRun::cmdGuncelle_Click()
{
    if (m_installing)
        return;
    update();
}

void UpdateRun::update()
{
    const Product& product = bellProduct();
    const QDir folder(m_setup.programFolder);
    // A per-user installation: the folder must be the user's own, else nothing is touched.
    QTemporaryFile probe(folder.filePath(QStringLiteral(".yazma-denemesi-XXXXXX")));
    if (m_packaged || !probe.open()) {
        tell(QStringLiteral("Programın klasörüne yazılamıyor: %1\nGüncelleme yapılmadı. Güncellemeyi, "
                            "programı bu klasöre kuran kullanıcı olarak başlatınız.")
                 .arg(QDir::toNativeSeparators(m_setup.programFolder)),
            m_caption, UpdateView::Icon::Critical);
        return;
    }
    probe.close();
    probe.remove();

    m_view.setUpdateEnabled(false);
    // Lets the disabled button be drawn before the work below; it is disabled first so that a
    // click waiting in the queue cannot start the update again.
    QCoreApplication::processEvents();
    durum(0);
    const QString executable = folder.filePath(product.executable);
    if (!QFileInfo(executable).isFile()) {
        m_view.setUpdateEnabled(true);
        m_view.setExitEnabled(true);
        return;
    }
    m_view.setCaption(
        product.title + QStringLiteral(" Versiyon Güncelleme Programı. Lütfen Bekleyiniz....."));
    durum(4);
    inBackground<std::pair<int, QString>>(
        [site = m_setup.servers.publicSite, account = account(), cancel = m_cancel] {
            // The public site is tried before the file server, so that a missing internet
            // connection and a silent file server can be told apart and get different messages.
            if (!InternetVarMi(site))
                return std::pair { static_cast<int>(FtpSession::Failure::NoConnection), QString() };
            FtpSession ftp(account);
            ftp.shareCancelFlag(cancel);
            if (ftp.FtpBaglan())
                return std::pair { static_cast<int>(FtpSession::Failure::None), QString() };
            // The internet answered: a server that does not is the server's fault, not the connection's.
            if (ftp.lastFailure() == FtpSession::Failure::NoConnection)
                return std::pair { kServerUnreachable, ftp.lastError() };
            return std::pair { static_cast<int>(ftp.lastFailure()), ftp.lastError() };
        },
        [](UpdateRun* run, std::pair<int, QString> result) {
            // Handled before the cast below, because -1 is this file's own value and stands for
            // none of the session's failures.
            if (result.first == kServerUnreachable) {
                if (run->m_setup.log)
                    run->m_setup.log(
                        QStringLiteral("the file server does not answer: %1").arg(result.second));
                run->tell(
                    QStringLiteral("Güncelleme sunucusuna ulaşılamadı, lütfen daha sonra tekrar deneyiniz."),
                    kUyari, UpdateView::Icon::Critical);
                run->m_view.setUpdateEnabled(true);
                run->m_view.setExitEnabled(true);
                return;
            }
            run->connected(static_cast<FtpSession::Failure>(result.first), result.second);
        });
}

// None and Other share the general text at the end, the one that shows the session's own error
// detail; the named failures have fixed texts.
QString UpdateRun::connectionProblemText(FtpSession::Failure failure, const QString& detail)
{
    switch (failure) {
    case FtpSession::Failure::None:
        break;
    case FtpSession::Failure::NoConnection:
        return QStringLiteral("İnternet bağlantınız bulunamadı");
    case FtpSession::Failure::LoginRefused:
        return QStringLiteral("Güncelleme sunucusu kullanıcı adını ya da şifreyi kabul etmedi. Güncelleme "
                              "yapılmadı.");
    case FtpSession::Failure::TlsRefused:
        return QStringLiteral("Güncelleme sunucusu şifreli bağlantıyı (TLS) kabul etmedi: hesap bilgileri ve "
                              "veritabanı gönderilmedi. Güncelleme yapılmadı.");
    case FtpSession::Failure::CertificateUntrusted:
        return QStringLiteral("Güncelleme sunucusunun güvenlik sertifikası doğrulanamadı: sunucuya bilgi "
                              "gönderilmedi. Güncelleme yapılmadı.");
    case FtpSession::Failure::Other:
        break;
    }
    return QStringLiteral("Güncelleme sunucusuyla bağlantı kurulamadı (%1). Güncelleme yapılmadı.")
        .arg(detail);
}

// Takes up the answer of the connection attempt. The first query goes out at once and the timer
// sends the further ones. The buttons are enabled in either case, so the user can leave or try
// again while the queries run.
void UpdateRun::connected(FtpSession::Failure failure, const QString& detail)
{
    if (failure != FtpSession::Failure::None) {
        tell(connectionProblemText(failure, detail), kUyari, UpdateView::Icon::Critical);
    } else {
        durum(5);
        m_repeats = 0;
        sendQuery();
        m_repeat->start();
    }
    m_view.setUpdateEnabled(true);
    m_view.setExitEnabled(true);
}

void UpdateRun::sendQuery()
{
    // Reset for each query, so that queryRepeat judges by whether an answer has come since.
    m_answered = false;
    inBackground<QString>(
        [url = m_setup.servers.releaseQueryUrl(bellProduct().key)] {
            const std::optional<QByteArray> answer = httpGet(url, kQueryTimeoutSeconds);
            if (!answer)
                return QString();
            // Fields separated by "|"; the third is the current release, also its folder's name.
            const QStringList fields = QString::fromUtf8(*answer).split(u'|');
            if (fields.size() < 3)
                return QString();
            const std::optional<FourPartVersion> version = FourPartVersion::parse(fields[2]);
            // The text is written anew from the parsed version instead of passing on the server's
            // string, since it becomes part of a remote path in download.
            return version ? version->text() : QString();
        },
        [](UpdateRun* run, QString version) {
            if (!version.isEmpty())
                run->queryAnswered(version);
        });
}

// Called at each tick of the timer: asks again until an answer has come or the repeats are used
// up. With repeatsBeforeMessage at 3, four queries go out in all, the first from connected and
// three from here, and the message comes with the last.
void UpdateRun::queryRepeat()
{
    if (m_answered) {
        m_repeat->stop();
        return;
    }
    ++m_repeats;
    durum(17);
    sendQuery();
    if (m_repeats >= m_setup.repeatsBeforeMessage) {
        m_repeat->stop();
        tell(QStringLiteral("Şu anda bağlantı sağlanamıyor lütfen daha sonra tekrar deneyiniz."), kUyari,
            UpdateView::Icon::Critical);
    }
}

void UpdateRun::queryAnswered(const QString& version)
{
    // Several queries can be on their way at once; the first usable answer counts and later ones
    // are dropped here, so that one release is not installed twice.
    if (m_answered || m_installing)
        return;
    m_answered = true;
    m_repeat->stop();
    // Only a newer release is installed: a query that names the installed one or an older one (a stale or
    // forged answer) would otherwise put an older signed program in place.
    const std::optional<FourPartVersion> offered = FourPartVersion::parse(version);
    const std::optional<FourPartVersion> installed = FourPartVersion::parse(m_installedVersion);
    if (!offered || (installed && !isNewerRelease(*offered, *installed))) {
        durum(2);
        tell(QStringLiteral("Yüklemeye çalıştığınız programın şu anda son versiyonuna sahipsiniz.\r\n"
                            "Değişiklikleri takip etmek için lütfen daha sonra tekrar deneyiniz."),
            kUyari, UpdateView::Icon::Information);
        return;
    }
    install(version);
}

// Copies the installed program into Yedek under a folder named by the current time and remembers
// that folder, which restoreBackup and dropBackup use later. False means the user was told and
// install must stop.
bool UpdateRun::backUp()
{
    // Only once a newer release is known: a run that installs nothing leaves no copy behind.
    const QDir folder(m_setup.programFolder);
    durum(1);
    const QString backup = folder.filePath(QStringLiteral("Yedek/") + backupStamp(m_setup.now()));
    m_backupFolder = backup;
    if (!QDir().mkpath(backup)) {
        tell(QStringLiteral("Yedek klasörü oluşturulamadı, güncelleme yapılmadı."), m_caption,
            UpdateView::Icon::Critical);
        return false;
    }
    durum(2);
    durum(3);
    if (!backUpFile(folder.filePath(bellProduct().executable), backup)) {
        // The later steps count on the backup: without it nothing is changed.
        tell(QStringLiteral("Programın yedeği alınamadı, güncelleme yapılmadı."), m_caption,
            UpdateView::Icon::Critical);
        return false;
    }
    durum(2);
    reach("yedek");
    return true;
}

void UpdateRun::install(const QString& version)
{
    if (!backUp()) {
        m_view.setUpdateEnabled(true);
        return;
    }
    // Set after the backup succeeded and cleared in endInstalling; until then new clicks and late
    // query answers are turned away.
    m_installing = true;
    m_view.setUpdateEnabled(false);
    m_view.showInstalling(true);
    durum(18);
    QCoreApplication::processEvents();
    if (m_skipSending) {
        download(version);
        return;
    }
    m_view.transferStatus({ QStringLiteral("Bilgiler kontrol ediliyor"), 0, 0 });
    durum(20);
    const QString school = m_setup.servers.schoolFolder;
    // Without a folder for the school on the server there is nowhere to send the copy, so the
    // update goes straight on.
    if (school.isEmpty()) {
        download(version);
        return;
    }
    m_view.transferStatus({ QStringLiteral("Hazırlık yapılıyor"), 0, 0 });
    m_view.setBusy(true);
    const QString database = QDir(m_setup.dataFolder).filePath(bellProduct().databaseFile);
    const QString stamp = sendStamp(m_setup.now());
    const QString archive = QDir(m_setup.programFolder).filePath(stamp + QStringLiteral(".arj"));
    inBackground<int>(
        [database, archive, stamp, school, account = account(), site = m_setup.servers.publicSite,
            mailbox = m_mailbox, cancel = m_cancel] {
            const auto line = [mailbox](const QString& text) {
                mailbox->post([text](UpdateRun* run) { run->m_view.transferStatus({ text, 0, 0 }); });
            };
            QTemporaryDir scratch;
            // The copy keeps the database's own file name, so the file inside the archive carries
            // it too.
            const QString copy = scratch.filePath(QFileInfo(database).fileName());
            // The copy is made and packed before any connection, so a local failure costs no
            // transfer. From here on each way out removes the archive, which lies in the program
            // folder.
            if (!scratch.isValid() || !QFileInfo(database).isFile() || !copyDatabase(database, copy)
                || !ArjPaketle(copy, archive)) {
                QFile::remove(archive);
                return static_cast<int>(SendResult::Failed);
            }
            line(QStringLiteral("Morvadelka'e bağlanılıyor"));
            FtpSession ftp(account);
            ftp.shareCancelFlag(cancel);
            ftp.setStatus([mailbox](const TransferStatus& status) {
                mailbox->post([status](UpdateRun* run) { run->m_view.transferStatus(status); });
            });
            if (!InternetVarMi(site) || !ftp.FtpBaglan()) {
                QFile::remove(archive);
                return static_cast<int>(SendResult::NoConnection);
            }
            const QString folder = MakerServers::databaseFolder(school, bellProduct().key);
            line(QStringLiteral("Bilgiler gönderiliyor"));
            // The folder is asked for first, and the && skips the upload when that fails.
            const bool sent = ftp.FtpKlasorOlustur(folder)
                && ftp.FtpDosyaGonder(archive, folder + u'/' + stamp + QStringLiteral(".arj"));
            QFile::remove(archive);
            return static_cast<int>(sent ? SendResult::Sent : SendResult::Failed);
        },
        [version](UpdateRun* run, int result) {
            run->afterSending(static_cast<SendResult>(result));
            // Without a connection the download could not work either, and afterSending has
            // already ended the run. A failed copy or upload does not hold the update back.
            if (static_cast<SendResult>(result) != SendResult::NoConnection)
                run->download(version);
        });
}

void UpdateRun::afterSending(SendResult result)
{
    m_view.setBusy(false);
    switch (result) {
    case SendResult::NoConnection:
        tell(QStringLiteral("İnternet bağlantısı bulunamadı, lütfen kontrol edip tekrar deneyin"), kUyari,
            UpdateView::Icon::Critical);
        // Nothing was changed, so the backup is of no use; finish then ends the run instead of
        // returning to the window.
        dropBackup();
        finish();
        break;
    case SendResult::Failed:
        if (m_setup.log)
            m_setup.log(QStringLiteral("the database copy could not be made or sent; the update goes on"));
        tell(QStringLiteral("Bir hata oluştu, lütfen daha sonra tekrar deneyin"), kUyari,
            UpdateView::Icon::Critical);
        break;
    case SendResult::Sent:
        m_view.transferStatus({ QString(), 1, 1 });
        break;
    case SendResult::NothingToSend:
        break;
    }
}

void UpdateRun::download(const QString& version)
{
    const QString archive = QDir(m_setup.programFolder).filePath(kDownloadName);
    const QString remote = MakerServers::releaseArchive(bellProduct().key, version);
    inBackground<int>(
        [archive, remote, account = account(), site = m_setup.servers.publicSite, mailbox = m_mailbox,
            cancel = m_cancel] {
            FtpSession ftp(account);
            ftp.shareCancelFlag(cancel);
            ftp.setStatus([mailbox](const TransferStatus& status) {
                mailbox->post([status](UpdateRun* run) {
                    run->m_view.transferStatus(status);
                    // True from half of the file up to just before its end: with a maximum of
                    // 1000, for values from 500 to 999. Each such report reaches the step again.
                    if (status.maximum > 0 && status.value * 2 >= status.maximum
                        && status.value < status.maximum)
                        run->reach("indiriliyor");
                });
            });
            if (!InternetVarMi(site) || !ftp.FtpBaglan())
                return static_cast<int>(DownloadNoConnection);
            mailbox->post([](UpdateRun* run) { run->durum(9); });
            // A signature left from an earlier download must not stand beside the new archive if
            // fetching the new one fails.
            QFile::remove(archive + QStringLiteral(".minisig"));
            if (!ftp.FtpDosyaAl(remote, archive))
                return static_cast<int>(DownloadFailed);
            // The detached signature; when there is none the check below says so.
            ftp.FtpDosyaAl(remote + QStringLiteral(".minisig"), archive + QStringLiteral(".minisig"));
            return static_cast<int>(DownloadOk);
        },
        [archive, version](UpdateRun* run, int result) { run->downloaded(result, archive, version); });
}

void UpdateRun::downloaded(int result, const QString& archive, const QString& version)
{
    const QString signature = archive + QStringLiteral(".minisig");
    if (result == DownloadNoConnection) {
        tell(QStringLiteral("İnternet bağlantınız bulunamadı"), kUyari, UpdateView::Icon::Critical);
        endInstalling();
        return;
    }
    if (result == DownloadFailed) {
        tell(QStringLiteral("Sunucudan dosya alınamadı, lütfen daha sonra tekrar deneyiniz"), kUyari,
            UpdateView::Icon::Critical);
        endInstalling();
        return;
    }
    // From here both the archive and whatever signature came with it lie in the program folder;
    // each failure below removes them through endInstalling.
    reach("indirildi");
    durum(10);
    durum(11);
    QCoreApplication::processEvents();
    // Nothing downloaded is unpacked, let alone run, unless the maker signed it.
    const SignatureCheck check
        = verifyRelease(archive, signature, m_setup.servers.publicKey, bellProduct().key, version);
    if (!check.valid()) {
        durum(14);
        tell(signatureProblemText(check.result, bellProduct().key + QStringLiteral(".arj")), m_caption,
            UpdateView::Icon::Critical);
        endInstalling();
        return;
    }
    // Off the window's thread: the unpacked program's trial run and the bell program's end take seconds.
    const Product& product = bellProduct();
    inBackground<std::pair<InstallResult, int>>(
        [archive, folder = m_setup.programFolder, executable = product.executable,
            checkpoint = m_setup.checkpoint, endBell = m_setup.endBellProgram, guard = m_setup.startGuard,
            backup = m_backupFolder, tryMs = m_setup.tryProgramMs] {
            int ended = -1; // the switch not reached
            InstallSteps steps;
            // Called on the worker thread during the installation, unlike reach, so it must not
            // touch the view.
            steps.checkpoint = checkpoint;
            steps.tryProgram = [executable, tryMs](const QString& program, QString* detail) {
                *detail = versionAnswerProblem(program, executable, tryMs);
                return detail->isEmpty();
            };
            // Capturing ended by reference is sound because installRelease calls this before it
            // returns, while the variable still lives.
            steps.beforeSwitch = [endBell, guard, backup, &ended] {
                // The guard has to run before the bell program is ended; started afterwards, it
                // would leave a moment in which a killed updater means no bells.
                if (guard)
                    guard(backup);
                const BellProgramEnd end = endBell ? endBell() : BellProgramEnd::NotRunning;
                ended = static_cast<int>(end);
                // StillRunning alone stops the switch. A bell program running from another file
                // does not use the files being replaced, so the switch goes on beside it.
                return end != BellProgramEnd::StillRunning;
            };
            const InstallResult result = installRelease(archive, folder, executable, steps);
            return std::pair { result, ended };
        },
        [version](UpdateRun* run, std::pair<InstallResult, int> outcome) {
            run->switched(outcome.first,
                outcome.second < 0
                    ? std::nullopt
                    : std::optional<BellProgramEnd>(static_cast<BellProgramEnd>(outcome.second)),
                version);
        });
}

// Sorts out how the installation ended. endedForSwitch is empty when the installation stopped
// before the step that ends the bell program; that program was then left alone and needs no
// restart. The old program is started again from here just for failures after it was ended.
void UpdateRun::switched(
    const InstallResult& installed, std::optional<BellProgramEnd> endedForSwitch, const QString& version)
{
    const QString archive = QDir(m_setup.programFolder).filePath(kDownloadName);
    if (m_setup.log && endedForSwitch) {
        // Indexed by the enum's value, so the texts must stay in the order of BellProgramEnd.
        static const char* const kEnds[]
            = { "no bell program ran on the data folder", "the bell program was ended for the switch",
                  "the bell program did not end in time: it was killed for the switch",
                  "the bell program of the data folder runs from another file: left running",
                  "the bell program did not end, not even when killed" };
        m_setup.log(QString::fromLatin1(kEnds[static_cast<int>(*endedForSwitch)]));
    }
    const BellProgramEnd ended = endedForSwitch.value_or(BellProgramEnd::NotRunning);
    const bool bellEnded = ended == BellProgramEnd::Ended || ended == BellProgramEnd::Killed;
    // StillRunning counts too: the bell program was asked to end and may yet do so after this run.
    // At its end main waits for such a program before starting it again.
    m_signalledBell = bellEnded || ended == BellProgramEnd::StillRunning;
    switch (installed.outcome) {
    case InstallResult::Outcome::Installed:
        break;
    case InstallResult::Outcome::NoArchive:
        endInstalling();
        return;
    case InstallResult::Outcome::DoesNotStart:
        if (m_setup.log)
            m_setup.log(QStringLiteral("release %1 refused: its program does not start (%2)")
                            .arg(version, installed.detail));
        durum(14);
        tell(QStringLiteral("İndirilen yeni versiyon bu bilgisayarda çalışmıyor, güncelleme yapılmadı. Zil "
                            "programı eski hali ile çalışmaya devam ediyor."),
            m_caption, UpdateView::Icon::Critical);
        endInstalling();
        return;
    case InstallResult::Outcome::NotSwitched:
        durum(14);
        tell(QStringLiteral(
                 "Zil programı kapanmadı, güncelleme yapılmadı. Lütfen daha sonra tekrar deneyiniz."),
            m_caption, UpdateView::Icon::Critical);
        endInstalling();
        return;
    case InstallResult::Outcome::Unreadable:
    case InstallResult::Outcome::NoProgram:
    case InstallResult::Outcome::MoveFailed:
        if (m_setup.log)
            m_setup.log(QStringLiteral("installation failed: %1").arg(installed.detail));
        durum(14);
        // The backup can go even after a failed move: the program is renamed last, so if a rename
        // failed the old one is still in its place.
        endInstalling();
        if (bellEnded)
            startOldProgramThenTell(QStringLiteral("Bir hata oldu lütfen tekrar deneyiniz."));
        else
            tell(QStringLiteral("Bir hata oldu lütfen tekrar deneyiniz."), m_caption,
                UpdateView::Icon::Critical);
        return;
    }
    // Set before the start is tried; newProgramStarted takes it back if the old program is
    // restored.
    m_installedNew = true;
    if (m_setup.log)
        m_setup.log(QStringLiteral("installed version %1").arg(version));
    pruneBackups(QDir(m_setup.programFolder).filePath(QStringLiteral("Yedek")), kBackupsKept);
    QFile::remove(archive);
    QFile::remove(archive + QStringLiteral(".minisig"));
    reach("baslatma");
    const QString program = QDir(m_setup.programFolder).filePath(bellProduct().executable);
    inBackground<ProgramStart>(
        [start = m_setup.startProgram, program] {
            // Without a start function the result is NotStarted, which newProgramStarted treats
            // like a program that died.
            return start ? start(program) : ProgramStart { ProgramStart::Outcome::NotStarted, {} };
        },
        [ended](UpdateRun* run, ProgramStart start) { run->newProgramStarted(start, ended); });
}

// Decides whether the new release stays. If it started, the run ends as a success, with a hint
// when a bell program from another place still holds the data folder. If not, the backup is put
// back and the old program started.
void UpdateRun::newProgramStarted(const ProgramStart& start, BellProgramEnd ended)
{
    if (m_setup.log)
        m_setup.log(QStringLiteral("new program %1 (%2)")
                        .arg(start.started() ? QStringLiteral("started") : QStringLiteral("did not start"),
                            start.detail));
    if (start.started()) {
        m_startedBell = true;
        durum(12);
        m_view.showSucceeded();
        if (ended == BellProgramEnd::Elsewhere) {
            tell(QStringLiteral(
                     "Yeni versiyon yüklendi, ancak bu veri klasöründe başka bir yerden başlatılmış "
                     "bir zil programı çalışıyor. Yeni versiyonu kullanmak için o programı kapatıp "
                     "yeniden başlatınız."),
                m_caption, UpdateView::Icon::Information);
        }
        finish();
        return;
    }
    // The new program dies at once: the one that worked goes back in its place and rings again.
    durum(14);
    // With no usable backup the new program stays installed and m_installedNew stays true, so main
    // does not try a start of its own; the user is asked to start it.
    if (!restoreBackup()) {
        tell(QStringLiteral("Yeni program yüklendi ama başlatılamadı. Lütfen programı kendiniz başlatınız."),
            m_caption, UpdateView::Icon::Critical);
        finish();
        return;
    }
    m_installedNew = false;
    m_view.showInstalling(false);
    // Dropped after the restore has succeeded, as the backup was the only source for it.
    dropBackup();
    startOldProgramThenTell(
        QStringLiteral("Yeni versiyon bu bilgisayarda başlatılamadı: önceki versiyon geri "
                       "yüklendi ve zil programı onunla yeniden başlatıldı."));
}

bool UpdateRun::restoreBackup()
{
    const QString saved = QDir(m_backupFolder).filePath(bellProduct().executable);
    // With an empty folder name, saved would be a path relative to the working directory and could
    // pick up some other file, hence the check. backUpFile swaps the program in whole, so a failed
    // copy leaves the new one standing.
    const bool restored = !m_backupFolder.isEmpty() && backUpFile(saved, m_setup.programFolder);
    if (m_setup.log)
        m_setup.log(restored ? QStringLiteral("the backup %1 was put back").arg(saved)
                             : QStringLiteral("the backup %1 could not be put back").arg(saved));
    // The version read in load is read again, so that it matches the file now in place.
    if (restored)
        m_installedVersion = fileVersion(QDir(m_setup.programFolder).filePath(bellProduct().executable));
    return restored;
}

// Starts first and tells afterwards, so the bells do not wait for the user to close a message. The
// text is fixed by the caller and shown whatever the start gave; the outcome itself goes to the
// log and into m_startedBell. If that is false, main makes one more attempt after the event loop
// ends.
void UpdateRun::startOldProgramThenTell(const QString& text)
{
    const QString program = QDir(m_setup.programFolder).filePath(bellProduct().executable);
    inBackground<ProgramStart>(
        [start = m_setup.startProgram, program] {
            return start ? start(program) : ProgramStart { ProgramStart::Outcome::NotStarted, {} };
        },
        [text](UpdateRun* run, ProgramStart start) {
            run->m_startedBell = start.started();
            if (run->m_setup.log)
                run->m_setup.log(
                    QStringLiteral("bell program started again: %1 (%2)")
                        .arg(start.started() ? QStringLiteral("yes") : QStringLiteral("no"), start.detail));
            run->tell(text, run->m_caption, UpdateView::Icon::Critical);
            run->finish();
        });
}

void UpdateRun::finish()
{
    // Released here because main leaves through _Exit, which runs no destructors. There is no lock
    // object for packaged files.
    if (m_folderLock)
        m_folderLock->unlock();
    Q_EMIT finished();
}

void UpdateRun::dropBackup()
{
    // QDir takes an empty path as the working directory, and removeRecursively would then delete
    // that. Clearing the name below makes a second call harmless.
    if (m_backupFolder.isEmpty())
        return;
    QDir(m_backupFolder).removeRecursively();
    m_backupFolder.clear();
}

// Brings the window back to where the user can try again: backup and download are removed and
// clicks count once more. It does not end the run; a caller that wants that has to see that finish
// is called.
void UpdateRun::endInstalling()
{
    dropBackup();
    removeDownloadLeftovers(m_setup.programFolder, kDownloadName);
    m_view.showInstalling(false);
    m_installing = false;
    m_view.setUpdateEnabled(true);
}

} // namespace tanvolet
