#pragma once

#include "common/platform/timer.h"
#include "tests/support/archive_makers.h"
#include "tests/support/files.h"
#include "tests/support/ftp_test_server.h"
#include "tests/support/signer.h"
#include "tests/support/web_test_server.h"
#include "updater/update_run.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

namespace tanvolet::test {

// A stand-in for the bell program: a script that carries a version mark, answers --version, notes each start
// beside itself and, started on a data folder, holds that folder's lock for three seconds with its pid in it
// (as the bell program does; a second start finds it held and ends well). fails: "version" for a program that
// cannot even answer --version (a library missing), "start" for one that answers it but dies at once, "hang"
// for one that starts but never takes its folder.
inline QByteArray fakeProgram(const QString& version, const QString& fails = {})
{
    const QString answer = fails == "version" ? QString("echo 'cannot open shared object file' >&2; exit 127")
                                              : QString("echo tanvolet %1; exit 0").arg(version);
    const QString start = fails == "start" ? QString("exit 1")
        : fails == "hang"                  ? QString("exec sleep 600")
                                           : QString();
    return QString("#!/bin/sh\n# TANVOLET-SURUM:%1\nif [ \"$1\" = --version ]; then %2; fi\n%3\n"
                   "echo %1 >> \"$(dirname \"$0\")/baslatildi\"\n"
                   "if [ \"$1\" = --data-dir ]; then exec flock -n -E 0 \"$2/tanvolet.lock\" sh -c "
                   "'echo \"$PPID here\" > \"$0\"; sleep 3' \"$2/tanvolet.lock\"; fi\n")
        .arg(version, answer, start)
        .toUtf8();
}

// The maker's side of an update: the file server with the release folders, the web server that answers the
// current-release query, and the maker's signing key; plus an installed program folder and a database.
template <typename Server> struct BasicUpdateWorld
{
    Server ftp;
    WebServer web;
    Signer signer;
    QTemporaryDir program;
    QTemporaryDir data;
    bool keysMade = signer.makeKeys("maker");

    explicit BasicUpdateWorld(const QString& installed = "9.1.0.2", const QStringList& webOptions = {})
        : web(webOptions)
    {
        const QString installedProgram = program.filePath("tanvolet");
        writeFile(installedProgram, fakeProgram(installed));
        QFile::setPermissions(installedProgram, QFile::permissions(installedProgram) | QFileDevice::ExeOwner);
        const QString connection = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
            db.setDatabaseName(data.filePath("M7D7MUZIK.db"));
            db.open();
            QSqlQuery(db).exec("CREATE TABLE TABLEDUZEN (DUZEN TEXT)");
            QSqlQuery(db).exec("INSERT INTO TABLEDUZEN VALUES ('Ana Düzen')");
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        ftp.makeFolder("morva/Programlar/tanvolet");
        ftp.makeFolder("morva/Veritabanlari/okullar");
    }

    // The answer of the current-release query.
    void announce(const QString& version)
    {
        QDir(web.root.path()).mkpath("programreklam");
        writeFile(web.root.filePath("programreklam/guncelsurum.php"),
            QString("1|TANVOLET|%1|2026-12-01").arg(version).toUtf8());
    }
    // A release on the file server: its archive (entries as makeArj takes them), signed unless told not to.
    bool publish(const QString& version, const QStringList& entries, bool sign = true)
    {
        const QString folder = "morva/Programlar/tanvolet/" + version;
        ftp.makeFolder(folder);
        const QString archive = ftp.path(folder + "/tanvolet.arj");
        return makeArj(archive, entries)
            && (!sign || signer.sign("maker", archive, false, "tanvolet " + version));
    }
    QString releaseArchive(const QString& version) const
    {
        return ftp.path("morva/Programlar/tanvolet/" + version + "/tanvolet.arj");
    }
    QString programFile(const QString& name = "tanvolet") const { return program.filePath(name); }

    UpdateSetup setup(const QString& schoolFolder = "ataturk-lisesi") const
    {
        UpdateSetup s;
        s.programFolder = program.path();
        s.dataFolder = data.path();
        s.servers.ftpHost = "127.0.0.1";
        s.servers.allowPlainFtp = true; // the pyftpdlib test server speaks plain FTP
        s.servers.ftpPort = ftp.port();
        s.servers.ftpUser = "morva";
        s.servers.ftpPassword = "tol258";
        s.servers.webBase = web.address("");
        s.servers.releaseQuery = web.address("programreklam/guncelsurum.php?program=");
        s.servers.publicSite = web.address("");
        s.servers.schoolFolder = schoolFolder;
        s.servers.publicKey = signer.publicKeyText;
        s.now = [] { return QDateTime(QDate(2026, 12, 14), QTime(10, 30, 5)); };
        return s;
    }
};

using UpdateWorld = BasicUpdateWorld<FtpTestServer>;

} // namespace tanvolet::test
