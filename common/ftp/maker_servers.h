#pragma once

#include <QString>

namespace tanvolet {

class SettingsStore;

// The maker's FTP and web servers: where they are and the paths the programs use on them, in one place. The
// addresses and the account are settings of the per-user store (application "Tanvolet", section
// "Sunucular"), with the maker's own as defaults; the account's password is never logged or shown.
struct MakerServers
{
    QString ftpHost;
    int ftpPort = 21;
    QString ftpUser;
    QString ftpPassword;
    QString webBase; // ends with "/"
    QString releaseQuery; // the current-release query; the key is appended
    QString publicSite; // a public page whose opening tells that the internet works
    QString schoolFolder; // the school's folder for database copies; empty: nothing is sent
    QString publicKey; // the maker's minisign public key: every downloaded program must be signed with it
    bool allowPlainFtp = false; // "SifresizFtpIzni" = 1: an FTP server without TLS is spoken to in clear text

    // Read from the store (defaults where a value is missing or unusable).
    static MakerServers load(const SettingsStore& settings);

    // FTP paths.
    static QString releaseArchive(const QString& key, const QString& version);
    static QString companionFolder(const QString& program);
    static QString companionArchive(const QString& program, const QString& version);
    static QString databaseFolder(const QString& schoolFolder, const QString& key);
    // Web addresses.
    QString versionQueryUrl(const QString& key) const;
    QString releaseQueryUrl(const QString& key) const;
    QString speedTestUrl() const;
    QString supportToolUrl() const;
    // Where the support tool's detached signature is.
    QString supportToolSignatureUrl() const { return supportToolUrl() + QStringLiteral(".minisig"); }
};

// The maker's own public key, used unless the store names another ("ImzaAnahtari").
inline const QString kMakerPublicKey
    = QStringLiteral("RWRef6cHsSACAWdGDwdSQBmtL2LVOg7uKzV9qWJX++TnNh0xx+c3huT6");

// The bell program's key on the servers.
inline const QString kProgramKey = QStringLiteral("tanvolet");

} // namespace tanvolet
