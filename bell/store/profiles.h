#pragma once

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <optional>

namespace tanvolet {

class Database;

inline constexpr auto kMainProfileName = "Ana Düzen";
inline constexpr auto kMainMark = "Geçerli";
inline constexpr auto kNotMainMark = "-";
inline constexpr auto kNoRangeStart = "01.01.2000";
inline constexpr auto kNoRangeEnd = "01.01.2100";

// One row of TABLEDUZEN.
struct ProfileRow
{
    QString DUZEN;
    QString DUZENBASLANGIC;
    QString DUZENBITIS;
    QString ANADUZEN;
};

// Which rows of the profile tables belong to the loaded profile: the rows of a named profile, or the rows
// that belong to no profile. The name is always bound, never written into the statement.
class ProfileCondition
{
public:
    ProfileCondition() = default;
    static ProfileCondition named(const QString& name) { return ProfileCondition(name); }
    static ProfileCondition noProfile() { return {}; }

    bool holdsName() const { return m_name.has_value(); }
    QString name() const { return m_name.value_or(QString()); }
    // The WHERE condition, "(DUZEN = ?)" or "(DUZEN = '' OR DUZEN IS NULL)".
    QString sql() const;
    // The values that sql() expects, in order.
    QVariantList values() const;

    bool operator==(const ProfileCondition&) const = default;

private:
    explicit ProfileCondition(const QString& name)
        : m_name(name)
    { }
    std::optional<QString> m_name;
};

// Stored dates are "dd.MM.yyyy"; an invalid QDate when the text is not such a date.
QDate parseStoredDate(const QString& text);

// Every row of TABLEDUZEN in insertion order.
QList<ProfileRow> readProfiles(const Database& db, bool* ok = nullptr);

// The profile in force on day: among the profiles whose range covers it, the shortest range wins; at equal
// length the main mark sorts first (descending text order), then insertion order. Rows whose dates cannot
// be read cover no day. Empty when no profile covers day.
std::optional<QString> chooseProfileInForce(const QList<ProfileRow>& profiles, const QDate& day);

// When TABLEDUZEN is empty: creates the main profile without a date range and gives it every row of the
// profile tables, in one transaction. created tells whether this was a first start.
bool createMainProfileOnFirstStart(Database& db, bool* created);

} // namespace tanvolet
