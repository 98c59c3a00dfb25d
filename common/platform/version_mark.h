#pragma once

// Puts the build's four-part version into the executable as "TANVOLET-SURUM:a.b.c.d", where the other
// programs of the system read it without running the file (fileVersion in common/ftp/versions.h). Once per
// program, in its main file, outside any function.
#define TANVOLET_VERSION_MARK                                                                                \
    [[gnu::used]] static const char kTanvoletVersionMark[] = "TANVOLET-SURUM:" TANVOLET_FILE_VERSION
