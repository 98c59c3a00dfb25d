/*
 * Copies files compiled into the program out to disk. Both public writers go through
 * writeWhenMissing(), which leaves an existing target alone unless forced and otherwise replaces
 * it as a whole.
 */
#include "bell/audio/embedded_resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Kept outside the namespace because Q_INIT_RESOURCE declares a global function and does not work
// inside one.
static void initEmbeddedResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace tanvolet {

EmbeddedResources::EmbeddedResources(QString programFolder)
    : m_programFolder(std::move(programFolder))
{
    initEmbeddedResources();
}

const QStringList& EmbeddedResources::names()
{
    static const QStringList list = { "test.wav", "test.mid", "test.mp3", "DMFINIT.zrx" };
    return list;
}

bool EmbeddedResources::writeWhenMissing(const QString& resourcePath, const QString& target, bool force)
{
    if (!force && QFileInfo::exists(target))
        return true;
    QFile source(resourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes to a temporary file and puts it in place on commit(). An earlier write
    // error makes commit() fail, so the old target survives and the result of write() needs no
    // check of its own.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(source.readAll());
    return out.commit();
}

QString EmbeddedResources::KaynaktanYaz(const QString& name, const QString& folder, bool force) const
{
    if (!names().contains(name))
        return {};
    const QString target = QDir(folder.isEmpty() ? m_programFolder : folder).filePath(name);
    return writeWhenMissing(QStringLiteral(":/embedded/") + name, target, force) ? name : QString();
}

QStringList EmbeddedResources::writeDefaultBells() const
{
    QStringList paths;
    const QDir bells(QDir(m_programFolder).filePath(QString::fromLatin1(kBellFolderName)));
    const bool haveFolder = QDir().mkpath(bells.path());
    for (const char* file : { "OgrenciZili.wav", "OgretmenZili.wav", "CikisZili.wav" }) {
        const QString target = bells.filePath(QString::fromLatin1(file));
        const QString resource = QStringLiteral(":/embedded/Ziller/") + QString::fromLatin1(file);
        // A failure adds an empty entry instead of skipping it, since callers tell the bells apart
        // by position.
        paths.append(haveFolder && writeWhenMissing(resource, target, false) ? target : QString());
    }
    return paths;
}

} // namespace tanvolet
