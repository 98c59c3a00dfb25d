#pragma once

namespace tanvolet {

struct CommandLine;

// Prints the work list that a start on the given day (default today) would build. Needs a QCoreApplication.
int runPrintWorklist(const CommandLine& line);

} // namespace tanvolet
