#pragma once

namespace tanvolet {

struct CommandLine;

// Writes the delivered database into the data folder when it is missing. Needs a QCoreApplication.
int runCreateDatabase(const CommandLine& line);

// The bell program with its main window. Needs a QApplication.
int runBellProgram(const CommandLine& line);

} // namespace tanvolet
