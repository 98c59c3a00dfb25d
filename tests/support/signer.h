#pragma once

#include "tests/support/files.h"

#include <QProcess>
#include <QTemporaryDir>

namespace tanvolet::test {

// A key pair made with the minisign program, as a maker makes theirs, and files signed with it.
struct Signer
{
    QTemporaryDir dir;
    QString publicKeyText;

    bool makeKeys(const QString& name)
    {
        if (!run({ "-G", "-W", "-p", pub(name), "-s", sec(name) }))
            return false;
        publicKeyText = QString::fromUtf8(readFile(pub(name)));
        return true;
    }
    // Signs path with the named key (path + ".minisig") and the trusted comment; legacy: the old format that
    // signs the bytes themselves.
    bool sign(const QString& name, const QString& path, bool legacy = false,
        const QString& comment = "Tanvolet 1.2.0")
    {
        QStringList arguments = { "-S", "-s", sec(name), "-m", path, "-t", comment };
        if (legacy)
            arguments.prepend("-l");
        return run(arguments);
    }
    QString file(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir.filePath(name);
        writeFile(path, bytes);
        return path;
    }
    QString pub(const QString& name) const { return dir.filePath(name + ".pub"); }
    QString sec(const QString& name) const { return dir.filePath(name + ".key"); }
    static bool run(const QStringList& arguments)
    {
        QProcess minisign;
        minisign.setStandardInputFile(QProcess::nullDevice());
        minisign.start("minisign", arguments);
        return minisign.waitForFinished(30000) && minisign.exitStatus() == QProcess::NormalExit
            && minisign.exitCode() == 0;
    }
};

} // namespace tanvolet::test
