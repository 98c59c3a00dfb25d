#include "bell/windows/maker_link.h"

#include "common/ftp/internet_check.h"
#include "common/platform/background_call.h"
#include "common/platform/package_files.h"
#include "common/platform/settings_store.h"

#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <mutex>
#include <vector>

namespace tanvolet {

namespace {

constexpr int kVersionPageSeconds = 15;

} // namespace

// The run's internet verdict: tested once, on a thread; questions asked meanwhile wait for that one test.
struct NetworkMakerLink::Verdict
{
    std::mutex mutex;
    std::optional<bool> fast;
    bool testing = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void(bool)>>> waiting;
};

NetworkMakerLink::NetworkMakerLink(const SettingsStore& settings, QString programFolder, QString dataFolder)
    : m_settings(settings)
    , m_programFolder(std::move(programFolder))
    , m_verdict(std::make_shared<Verdict>())
    , m_dataFolder(std::move(dataFolder))
{ }

NetworkMakerLink::~NetworkMakerLink() = default;

bool NetworkMakerLink::programFolderUpdatable() const
{
    return tanvolet::programFolderUpdatable(
        m_programFolder, QDir(m_programFolder).filePath(QStringLiteral("tanvolet")));
}

MakerServers NetworkMakerLink::servers() const
{
    return MakerServers::load(m_settings);
}

void NetworkMakerLink::askInternet(QObject* context, std::function<void(bool fast)> answer)
{
    std::optional<bool> known;
    bool startTest = false;
    {
        const std::lock_guard lock(m_verdict->mutex);
        known = m_verdict->fast;
        if (!known) {
            m_verdict->waiting.emplace_back(context, std::move(answer));
            startTest = !std::exchange(m_verdict->testing, true);
        }
    }
    if (known) {
        QMetaObject::invokeMethod(
            context, [answer = std::move(answer), fast = *known] { answer(fast); }, Qt::QueuedConnection);
        return;
    }
    if (!startTest)
        return;
    const MakerServers servers = this->servers();
    const QString scratch = QDir(m_dataFolder).filePath(QStringLiteral("test.jpg"));
    QThread* thread = QThread::create([verdict = m_verdict, servers, scratch] {
        InternetSpeed speed(servers.webBase, servers.speedTestUrl(), scratch);
        const bool fast = speed.InternetHizliMi(false);
        std::vector<std::pair<QPointer<QObject>, std::function<void(bool)>>> waiting;
        {
            const std::lock_guard lock(verdict->mutex);
            // Only a usable connection is kept for the run: one that was not there yet (a network that comes
            // up after the start) is tested again at the next question.
            if (fast)
                verdict->fast = true;
            verdict->testing = false;
            waiting.swap(verdict->waiting);
        }
        for (auto& [guard, callback] : waiting) {
            if (QObject* target = guard.data())
                QMetaObject::invokeMethod(
                    target,
                    [guard, callback, fast] {
                        if (guard)
                            callback(fast);
                    },
                    Qt::QueuedConnection);
        }
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
}

void NetworkMakerLink::askVersionPage(
    QObject* context, std::function<void(std::optional<QString> page)> answer)
{
    const QString url = servers().versionQueryUrl(kProgramKey);
    inBackground<std::optional<QString>>(
        context,
        [url]() -> std::optional<QString> {
            const std::optional<QByteArray> page = httpGet(url, kVersionPageSeconds);
            return page ? std::optional(QString::fromUtf8(*page)) : std::nullopt;
        },
        std::move(answer));
}

bool NetworkMakerLink::startProgram(const QString& path)
{
    // The bell program may run on a folder given by --data-dir: the updater must send that database and
    // start the new bell program on it again, so the folder goes with every program started in its place.
    QProcess process;
    process.setProgram(path);
    process.setWorkingDirectory(m_programFolder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TANVOLET_HOME"), m_dataFolder);
    process.setProcessEnvironment(env);
    return process.startDetached();
}

} // namespace tanvolet
