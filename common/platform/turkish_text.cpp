#include "common/platform/turkish_text.h"

#include <QStringDecoder>
#include <utility>

namespace tanvolet {

QString TurkceBuyukHarf(const QString& text)
{
    QString upper;
    upper.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'ı')
            upper += u'I';
        else if (c == u'i')
            upper += u'İ';
        else
            upper += c.toUpper();
    }
    return upper;
}

// Qt finds this code page only when it was built with ICU: a table of our own works everywhere. Bytes 0x80
// to 0x9F and the six Turkish letters differ from Latin-1.
QString fromWindows1254(const QByteArray& bytes)
{
    static const char16_t high[32] = { 0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
        0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D,
        0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178 };
    // The six Turkish letters that stand where Latin-1 has others.
    static const std::pair<unsigned char, char16_t> turkish[] = { { 0xD0, 0x011E }, { 0xDD, 0x0130 },
        { 0xDE, 0x015E }, { 0xF0, 0x011F }, { 0xFD, 0x0131 }, { 0xFE, 0x015F } };
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        char16_t u = b >= 0x80 && b < 0xA0 ? high[b - 0x80] : b;
        for (const auto& [byte, letter] : turkish) {
            if (b == byte)
                u = letter;
        }
        text.append(QChar(u));
    }
    return text;
}

QString fromUtf8OrWindows1254(const QByteArray& bytes, bool* wasWindows1254)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (wasWindows1254)
        *wasWindows1254 = utf8.hasError();
    return utf8.hasError() ? fromWindows1254(bytes) : text;
}

} // namespace tanvolet
