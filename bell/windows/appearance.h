#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace tanvolet {

// A stored colour is the number 0x00BBGGRR (red in the low byte), written in decimal or as "&H" and hex
// digits. Invalid when the text is neither.
QColor colourFromStored(const QString& text);
// The decimal form, as the colours are stored.
QString storedFromColour(const QColor& colour);

inline constexpr auto kDefaultPageColour = "8454143"; // light yellow
inline constexpr auto kDefaultButtonColour = "8438015"; // light orange
inline constexpr auto kDefaultGroupColour = "12640511"; // light peach

// The three colours of the windows: page backgrounds, buttons, group frames and description areas.
struct Colours
{
    QString page = QString::fromLatin1(kDefaultPageColour);
    QString buttons = QString::fromLatin1(kDefaultButtonColour);
    QString groups = QString::fromLatin1(kDefaultGroupColour);
};

// Holds the colours in use and paints every window handed to it: widgets marked as pages take the page
// colour, push buttons the button colour, group boxes and widgets marked as description areas the group
// colour.
class Appearance : public QObject
{
    Q_OBJECT
public:
    enum class Role { Page, Group };
    // Marks a widget that is not found by its kind: a page background or a description area.
    static void mark(QWidget* widget, Role role);

    const Colours& colours() const { return m_colours; }
    // Applies each colour text that is not empty (and reads as a colour) to its role; the others stay.
    void RenkleriDuzenle(const QString& page, const QString& buttons, const QString& groups);
    // The built-in colours.
    void reset();
    // Paints window now and again at every change, for as long as it lives.
    void follow(QWidget* window);

Q_SIGNALS:
    void changed();

private:
    void paint(QWidget* window) const;

    Colours m_colours;
    QList<QPointer<QWidget>> m_windows;
};

} // namespace tanvolet
