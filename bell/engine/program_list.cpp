#include "bell/engine/program_list.h"

#include "common/platform/event_log.h"
#include "common/platform/turkish_text.h"

#include <QFile>
#include <QSaveFile>

namespace tanvolet {

namespace {

// The name is the file name of the path, and a file name may hold a star itself: the separator is the star
// after which the path ends in the name; a line that has none such (one written by hand) is split at its
// first star.
qsizetype separatorOf(const QString& line)
{
    const qsizetype first = line.indexOf(u'*');
    for (qsizetype star = first; star >= 0; star = line.indexOf(u'*', star + 1)) {
        const QStringView name = QStringView(line).left(star);
        const QStringView path = QStringView(line).mid(star + 1);
        if (path.size() > name.size() && path.endsWith(name)) {
            const QChar before = path.at(path.size() - name.size() - 1);
            if (before == u'/' || before == u'\\')
                return star;
        }
    }
    return first;
}

} // namespace

QList<ListedProgram> readProgramList(const QString& file, EventLog& log)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = in.readAll();
    in.close();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    bool legacy = false;
    const QString text = fromUtf8OrWindows1254(bytes, &legacy);
    QList<ListedProgram> programs;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const qsizetype star = separatorOf(line);
        programs.append(
            star < 0 ? ListedProgram { line, {} } : ListedProgram { line.left(star), line.mid(star + 1) });
    }
    if (legacy) {
        log.write(writeProgramList(file, programs)
                ? QStringLiteral("program-closer list read in Windows-1254 and written back in UTF-8: %1")
                      .arg(file)
                : QStringLiteral("program-closer list read in Windows-1254; it could not be written back: %1")
                      .arg(file));
    }
    return programs;
}

bool writeProgramList(const QString& file, const QList<ListedProgram>& programs)
{
    QByteArray bytes;
    for (const ListedProgram& program : programs)
        bytes += (program.name + u'*' + program.path).toUtf8() + "\r\n";
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    return out.write(bytes) == bytes.size() && out.commit();
}

} // namespace tanvolet
