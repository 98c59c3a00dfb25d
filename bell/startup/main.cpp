#include "bell/startup/application.h"
#include "bell/startup/command_line.h"
#include "bell/startup/export_timetable_command.h"
#include "bell/startup/print_worklist.h"
#include "bell/startup/simulate_command.h"
#include "common/platform/version_mark.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <csignal>
#include <cstdio>

using namespace tanvolet;

TANVOLET_VERSION_MARK;

int main(int argc, char** argv)
{
    // Its standard error is only a copy of the event log: a reader that went away must not end the program
    // (a write to a closed pipe would, before any unload switched the amplifier off).
    std::signal(SIGPIPE, SIG_IGN);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine line = parseCommandLine(arguments);

    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(line.error), qPrintable(usageText()));
        return 2;
    }
    if (line.help) {
        std::printf("%s", qPrintable(usageText()));
        return 0;
    }
    if (line.version) {
        std::printf("tanvolet %d.%d.0.%d\n", TANVOLET_VERSION_MAJOR, TANVOLET_VERSION_MINOR,
            TANVOLET_VERSION_REVISION);
        return 0;
    }
    if (line.printWorklist) {
        QCoreApplication app(argc, argv);
        return runPrintWorklist(line);
    }
    if (line.simulate) {
        QCoreApplication app(argc, argv);
        return runSimulate(line);
    }
    if (!line.protectFiles.isEmpty()) {
        QCoreApplication app(argc, argv);
        return runProtect(line);
    }
    if (!line.exportTimetable.isEmpty()) {
        // Nothing is shown: the pages are drawn without a screen unless a platform is asked for.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return runExportTimetable(line);
    }
    if (line.createDatabase) {
        QCoreApplication app(argc, argv);
        return runCreateDatabase(line);
    }
    QApplication app(argc, argv);
    return runBellProgram(line);
}
