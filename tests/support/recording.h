#pragma once

#include "tests/support/files.h"

#include <QString>
#include <QtEndian>
#include <QtTest/QTest>
#include <cstdlib>

namespace tanvolet::test {

// Turns the event loop until what a recording reports has come; false when it never did. (Qt's QTRY
// macros report to Qt's test log, which GoogleTest never reads.)
template <typename Condition> bool eventually(Condition condition)
{
    return QTest::qWaitFor(condition, 5000);
}

// What a test needs to know of a 16-bit PCM WAV file.
struct WavFile
{
    // The RIFF size and every chunk's size add up to the file's length, and there is a data chunk.
    bool consistent = false;
    qint64 dataBytes = 0;
    // The largest sample magnitude, 0 to 32768.
    int peak = 0;
};

inline WavFile readWav(const QString& path)
{
    const QByteArray bytes = readFile(path);
    const auto u32 = [&bytes](qint64 at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    WavFile wav;
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE"
        || u32(4) != quint32(bytes.size() - 8))
        return wav;
    bool pcm16 = false;
    qint64 at = 12;
    bool data = false;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qint64 length = u32(at + 4);
        if (id == "fmt ")
            pcm16 = qFromLittleEndian<quint16>(bytes.constData() + at + 8 + 14) == 16;
        if (id == "data") {
            data = true;
            wav.dataBytes = length;
            for (qint64 i = at + 8; pcm16 && i + 1 < at + 8 + length && i + 1 < bytes.size(); i += 2)
                wav.peak
                    = std::max(wav.peak, std::abs(int(qFromLittleEndian<qint16>(bytes.constData() + i))));
        }
        at += 8 + length + (length & 1);
    }
    wav.consistent = data && pcm16 && at == bytes.size();
    return wav;
}

} // namespace tanvolet::test
