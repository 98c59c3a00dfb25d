#pragma once

namespace tanvolet {

struct CommandLine;

// tanvolet --simulate [--date YYYY-MM-DD] [--from HH:MM] [--to HH:MM]: runs the day of the profile in force
// on the engine with a manual clock, a simulated player (real file durations) and a confirming board, and
// prints one event line per event. Reads the database only.
int runSimulate(const CommandLine& line);

// tanvolet --protect FILE...: writes the protected form of each plain file next to it.
int runProtect(const CommandLine& line);

} // namespace tanvolet
