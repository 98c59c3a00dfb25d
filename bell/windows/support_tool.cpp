#include "bell/windows/support_tool.h"

#include "common/ftp/internet_check.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QThread>

namespace tanvolet {

namespace {

constexpr int kDownloadSeconds = 120;

} // namespace

void fetchSupportTool(QObject* context, const MakerServers& servers, const QString& programFolder,
    std::function<void(const SupportToolFetch&)> done)
{
    const QString path = QDir(programFolder).filePath(QStringLiteral("yardimat"));
    QPointer<QObject> guard(context);
    QThread* thread = QThread::create([=] {
        SupportToolFetch fetch;
        // A fresh copy every time.
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".minisig"));
        fetch.downloaded = httpDownload(servers.supportToolUrl(), path, kDownloadSeconds);
        if (fetch.downloaded) {
            httpDownload(
                servers.supportToolSignatureUrl(), path + QStringLiteral(".minisig"), kDownloadSeconds);
            fetch.signature = verifyRelease(
                path, path + QStringLiteral(".minisig"), servers.publicKey, QStringLiteral("yardimat"))
                                  .result;
            if (fetch.signature == SignatureCheck::Result::Valid) {
                QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
                fetch.path = path;
            } else {
                QFile::remove(path);
            }
            QFile::remove(path + QStringLiteral(".minisig"));
        }
        if (QObject* target = guard.data())
            QMetaObject::invokeMethod(
                target,
                [guard, done, fetch] {
                    if (guard)
                        done(fetch);
                },
                Qt::QueuedConnection);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
}

} // namespace tanvolet
