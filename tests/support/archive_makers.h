#pragma once

#include <QProcess>
#include <QStringList>

namespace tanvolet::test {

// Runs one of the tests' archive generators: python3 SCRIPT PATH ENTRIES...; true when it wrote the archive.
inline bool runArchiveMaker(const char* script, const QString& path, const QStringList& entries)
{
    QProcess python;
    python.start("/usr/bin/python3", QStringList { QString::fromUtf8(script), path } + entries);
    return python.waitForFinished(30000) && python.exitCode() == 0;
}

// A stored RAR archive written by the tests' own generator (tests/support/make_rar.py; entries "name=text",
// links "name@target"). Needs MAKE_RAR defined by the test target.
#ifdef MAKE_RAR
inline bool makeRar(const QString& path, const QStringList& entries)
{
    return runArchiveMaker(MAKE_RAR, path, entries);
}
#endif

// An ARJ archive packed by arj itself (tests/support/make_arj.py; entries "name=text", "name:=file",
// "stored->wanted" renames an entry afterwards). Needs MAKE_ARJ defined by the test target.
#ifdef MAKE_ARJ
inline bool makeArj(const QString& path, const QStringList& entries)
{
    return runArchiveMaker(MAKE_ARJ, path, entries);
}
#endif

} // namespace tanvolet::test
