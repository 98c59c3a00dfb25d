#pragma once

#include <QString>

namespace tanvolet {

// Turkish upper case: "ı" becomes "I" and "i" becomes "İ"; every other character by the ordinary rule.
QString TurkceBuyukHarf(const QString& text);

} // namespace tanvolet
