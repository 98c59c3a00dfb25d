#pragma once

#include "bell/windows/maker_link.h"

#include <QMetaObject>
#include <QStringList>
#include <QTemporaryDir>

namespace tanvolet::test {

// The maker as the tests want it: no network unless a test points the servers at its local ones, a verdict
// and a version page given by the test, a program folder of its own, and program starts recorded.
class FakeMakerLink final : public MakerLink
{
public:
    FakeMakerLink()
    {
        // Nothing listens on port 1: a test that does not set servers never leaves the machine.
        makerServers.ftpHost = "127.0.0.1";
        makerServers.allowPlainFtp = true; // the tests' FTP servers speak plain FTP
        makerServers.ftpPort = 1;
        makerServers.ftpUser = "morva";
        makerServers.ftpPassword = "tol258";
        makerServers.webBase = "http://127.0.0.1:1/";
    }

    MakerServers makerServers;
    QTemporaryDir folder;
    bool internetFast = false;
    std::optional<QString> versionPage;
    int internetQuestions = 0;
    int versionQuestions = 0;
    QStringList started;

    MakerServers servers() const override { return makerServers; }
    QString programFolder() const override { return folder.path(); }
    bool packaged = false; // the programs are the system package's
    bool programFolderUpdatable() const override { return !packaged; }
    void askInternet(QObject* context, std::function<void(bool fast)> answer) override
    {
        ++internetQuestions;
        QMetaObject::invokeMethod(
            context, [answer, fast = internetFast] { answer(fast); }, Qt::QueuedConnection);
    }
    void askVersionPage(QObject* context, std::function<void(std::optional<QString> page)> answer) override
    {
        ++versionQuestions;
        QMetaObject::invokeMethod(
            context, [answer, page = versionPage] { answer(page); }, Qt::QueuedConnection);
    }
    bool startProgram(const QString& path) override
    {
        started << path;
        return true;
    }
};

} // namespace tanvolet::test
