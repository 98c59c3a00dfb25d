/*
 * Downloads the tool and its signature one after the other in a background call, verifies the pair
 * and passes a single result to done. The tool stays on disk only when the check says Valid; the
 * signature file is removed after the check in either case.
 */
#include "bell/windows/support_tool.h"

#include "common/ftp/internet_check.h"
#include "common/platform/background_call.h"

#include <QDir>
#include <QFile>

namespace tanvolet {

namespace {

constexpr int kDownloadSeconds = 120;

} // namespace

void fetchSupportTool(QObject* context, const MakerServers& servers, const QString& programFolder,
    std::function<void(const SupportToolFetch&)> done)
{
    const QString path = QDir(programFolder).filePath(QStringLiteral("yardimat"));
    // servers and path are captured by value, because the work can outlast the references passed
    // in.
    inBackground<SupportToolFetch>(
        context,
        [servers, path] {
            SupportToolFetch fetch;
            // A fresh copy every time.
            QFile::remove(path);
            // An old signature left behind could otherwise be checked against the new tool if its
            // own download failed.
            QFile::remove(path + QStringLiteral(".minisig"));
            fetch.downloaded = httpDownload(servers.supportToolUrl(), path, kDownloadSeconds);
            if (!fetch.downloaded)
                return fetch;
            // The outcome is not tested here: the check below decides, and anything but Valid
            // drops the tool.
            httpDownload(
                servers.supportToolSignatureUrl(), path + QStringLiteral(".minisig"), kDownloadSeconds);
            fetch.signature = verifyRelease(
                path, path + QStringLiteral(".minisig"), servers.publicKey, QStringLiteral("yardimat"))
                                  .result;
            if (fetch.signature == SignatureCheck::Result::Valid) {
                // Made runnable only after the check, with the other permission bits kept.
                QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
                fetch.path = path;
            } else {
                QFile::remove(path);
            }
            QFile::remove(path + QStringLiteral(".minisig"));
            return fetch;
        },
        [done = std::move(done)](SupportToolFetch fetch) { done(fetch); });
}

} // namespace tanvolet
