#include "common/platform/turkish_text.h"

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

} // namespace tanvolet
