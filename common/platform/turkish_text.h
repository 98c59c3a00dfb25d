#pragma once

#include <QByteArray>
#include <QString>

namespace tanvolet {

// Turkish upper case: "ı" becomes "I" and "i" becomes "İ"; every other character by the ordinary rule.
QString TurkceBuyukHarf(const QString& text);

// Windows-1254, the Turkish Windows code page, in which older Windows tools wrote their text files.
QString fromWindows1254(const QByteArray& bytes);

// UTF-8, or Windows-1254 when the bytes are not UTF-8; wasWindows1254, when given, tells which it was.
QString fromUtf8OrWindows1254(const QByteArray& bytes, bool* wasWindows1254 = nullptr);

} // namespace tanvolet
