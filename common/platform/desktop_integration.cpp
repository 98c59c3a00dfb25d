#include "common/platform/desktop_integration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace tanvolet::desktop {

namespace {

const QString kTitle = QStringLiteral("TANVOLET (Zil Programı)");

// A value of a desktop entry on one line: a backslash, a line break, a tab or a carriage return is written
// as its escape, so no folder name can end the line and start a key of its own.
QString entryValue(QString value)
{
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\n', QStringLiteral("\\n"));
    value.replace(u'\t', QStringLiteral("\\t"));
    value.replace(u'\r', QStringLiteral("\\r"));
    return value;
}

// One argument of an Exec line: quoted when it needs it, with the entry format's escapes inside the quotes.
QString execArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool plain = !argument.isEmpty();
    for (const QChar c : argument)
        plain = plain && !reserved.contains(c);
    if (plain)
        return QString(argument).replace(u'%', QStringLiteral("%%"));
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted.replace(u'%', QStringLiteral("%%"));
    // Inside a desktop entry's value a backslash is itself escaped, and so is a line break.
    return u'"' + entryValue(quoted) + u'"';
}

bool writeWhole(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.setPermissions(permissions);
    return file.commit();
}

// A desktop entry's value with its escapes undone.
QString unescapedValue(const QString& value)
{
    QString plain;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            plain += c;
            continue;
        }
        const QChar next = value[++i];
        plain += next == u'n' ? QChar(u'\n')
            : next == u't'    ? QChar(u'\t')
            : next == u'r'    ? QChar(u'\r')
            : next == u's'    ? QChar(u' ')
                              : next;
    }
    return plain;
}

QByteArray readWhole(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool removeIfThere(const QString& path)
{
    return !QFileInfo::exists(path) || QFile::remove(path);
}

} // namespace

QString autostartFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/tanvolet.desktop");
}

QString desktopFolder()
{
    // The user's folders file names the desktop ("$HOME/Masaüstü" on a Turkish desktop).
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
    if (dirs.open(QIODevice::ReadOnly)) {
        while (!dirs.atEnd()) {
            const QString line = QString::fromUtf8(dirs.readLine()).trimmed();
            if (!line.startsWith(QLatin1String("XDG_DESKTOP_DIR=")))
                continue;
            QString value = line.section(u'=', 1).trimmed();
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            if (value.startsWith(QLatin1String("$HOME")))
                value = QDir::homePath() + value.mid(5);
            if (value.startsWith(u'/'))
                return QDir::cleanPath(value);
        }
    }
    return QDir::homePath() + QStringLiteral("/Desktop");
}

QString shortcutFile()
{
    return desktopFolder() + u'/' + kTitle + QStringLiteral(".desktop");
}

QByteArray desktopEntry(const QString& executable, const QStringList& arguments)
{
    QStringList exec { execArgument(executable) };
    for (const QString& argument : arguments)
        exec << execArgument(argument);
    // TryExec: once the program is gone (a removed package leaves the user's files behind) a session skips
    // the entry instead of starting a missing program at every login.
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nComment=Okul zili programı\n"
                                  "Exec=%2\nTryExec=%3\nPath=%4\nIcon=tanvolet\nTerminal=false\n"
                                  "Categories=Utility;\n")
                       .arg(kTitle, exec.join(u' '), entryValue(executable),
                           entryValue(QFileInfo(executable).absolutePath()));
    return text.toUtf8();
}

QStringList execArguments(const QByteArray& entry)
{
    QString exec;
    bool inMainGroup = false;
    for (const QByteArray& raw : entry.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(QLatin1String("Exec=")))
            exec = unescapedValue(line.mid(5));
    }
    QStringList arguments;
    QString current;
    bool quoted = false;
    bool started = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size()) {
                current += exec[++i];
            } else {
                current += c;
            }
        } else if (c == u'"') {
            quoted = started = true;
        } else if (c == u' ' || c == u'\t') {
            if (started)
                arguments.append(current);
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        arguments.append(current);
    // Field codes: "%%" is a percent sign, the others stand for files and URLs this program never takes.
    QStringList plain;
    for (QString argument : std::as_const(arguments)) {
        if (argument.size() == 2 && argument.startsWith(u'%') && argument != QLatin1String("%%"))
            continue;
        plain.append(argument.replace(QLatin1String("%%"), QLatin1String("%")));
    }
    return plain;
}

QString autostartDataFolder()
{
    const QStringList arguments = execArguments(readWhole(autostartFile()));
    const qsizetype at = arguments.indexOf(QStringLiteral("--data-dir"));
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

bool startsWithSession()
{
    const QFileInfo entry(autostartFile());
    return entry.isFile() && entry.size() > 0;
}

bool setStartWithSession(bool on, const QString& executable, const QStringList& arguments)
{
    if (!on)
        return removeIfThere(autostartFile());
    return writeWhole(autostartFile(), desktopEntry(executable, arguments),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool shortcutExists()
{
    return QFileInfo::exists(shortcutFile());
}

bool ensureShortcut(const QString& executable, const QStringList& arguments)
{
    const QString path = shortcutFile();
    // A launcher that names no data folder (written by an older version) would start the program on
    // another folder than the school's: it is written again. One that names a folder is kept as it is.
    if (QFileInfo::exists(path)
        && (arguments.isEmpty() || execArguments(readWhole(path)).contains(QStringLiteral("--data-dir"))))
        return true;
    // A session without a desktop folder gets none made for it.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return false;
    if (!writeWhole(path, desktopEntry(executable, arguments),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                | QFileDevice::ReadOther))
        return false;
    // GNOME's desktop runs a launcher only when it is marked trusted; elsewhere gio is missing or the mark
    // is simply kept unused.
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (!gio.isEmpty()) {
        // Not waited for: the load that calls this runs on the thread that rings the bells.
        QProcess mark;
        mark.setProgram(gio);
        mark.setArguments({ QStringLiteral("set"), QStringLiteral("-t"), QStringLiteral("string"), path,
            QStringLiteral("metadata::trusted"), QStringLiteral("true") });
        mark.setStandardOutputFile(QProcess::nullDevice());
        mark.setStandardErrorFile(QProcess::nullDevice());
        mark.startDetached();
    }
    return true;
}

bool removeShortcut()
{
    return removeIfThere(shortcutFile());
}

} // namespace tanvolet::desktop
