#pragma once

#include "common/ftp/maker_servers.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tanvolet {

class InternetSpeed;
class SettingsStore;

// The bell program's reach to the maker: where the servers are, the program folder that companion programs
// are put in, the internet verdict and the version page, and starting a program. The real one goes on the
// network on threads of its own and answers on the calling thread; the tests give their own.
class MakerLink
{
public:
    virtual ~MakerLink() = default;
    virtual MakerServers servers() const = 0;
    virtual QString programFolder() const = 0;
    // Whether the updater can replace the programs of the program folder (not the system package's, and
    // writable); a packaged installation is updated by the package manager.
    virtual bool programFolderUpdatable() const = 0;
    // Whether the internet is fast enough to use: the first question tests it; a usable connection then holds
    // for the run, a missing one is tested again at the next question (the network may come up after the
    // start). answer runs on context's thread (not when context is gone).
    virtual void askInternet(QObject* context, std::function<void(bool fast)> answer) = 0;
    // The text of the maker's version page; none when it cannot be had.
    virtual void askVersionPage(QObject* context, std::function<void(std::optional<QString> page)> answer)
        = 0;
    // Starts a program of the program folder on its own, on the bell program's data folder; false when it
    // could not be started.
    virtual bool startProgram(const QString& path) = 0;
};

class NetworkMakerLink final : public MakerLink
{
public:
    // dataFolder: the bell program's data folder, handed to the programs it starts (TANVOLET_HOME); the
    // speed-test picture is put there for a moment.
    NetworkMakerLink(const SettingsStore& settings, QString programFolder, QString dataFolder);
    ~NetworkMakerLink() override;

    MakerServers servers() const override;
    QString programFolder() const override { return m_programFolder; }
    bool programFolderUpdatable() const override;
    void askInternet(QObject* context, std::function<void(bool fast)> answer) override;
    void askVersionPage(QObject* context, std::function<void(std::optional<QString> page)> answer) override;
    bool startProgram(const QString& path) override;

private:
    struct Verdict;
    const SettingsStore& m_settings;
    QString m_programFolder;
    std::shared_ptr<Verdict> m_verdict;
    QString m_dataFolder;
};

} // namespace tanvolet
