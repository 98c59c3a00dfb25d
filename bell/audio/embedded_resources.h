#pragma once

#include <QString>
#include <QStringList>

namespace tanvolet {

// Writes files that the program carries inside itself into a folder, only when they are missing (or when
// forced), so a fresh installation is complete and a deleted file is repaired.
class EmbeddedResources
{
public:
    explicit EmbeddedResources(QString programFolder);

    // name is one of names() (exact, case-sensitive); an empty folder means the program folder. Returns
    // name when the file is in place, an empty text for an unknown name or a failed write.
    QString KaynaktanYaz(const QString& name, const QString& folder, bool force) const;

    // The names KaynaktanYaz knows.
    static const QStringList& names();

    // The default bell sounds: written into <program folder>/Ziller when missing. Returns their full
    // paths in the order student, teacher, exit; an empty path where the file could not be written.
    QStringList writeDefaultBells() const;

    QString programFolder() const { return m_programFolder; }

private:
    static bool writeWhenMissing(const QString& resourcePath, const QString& target, bool force);
    QString m_programFolder;
};

inline constexpr auto kBellFolderName = "Ziller";

} // namespace tanvolet
