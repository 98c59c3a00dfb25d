/*
 * Converts colours between stored text and QColor and paints them onto the followed windows.
 * Appearance keeps the colours as text and parses them at each painting. Widgets get their area
 * colour from the role that mark() stores on them as a property, so mark them before follow()
 * paints the window; otherwise the colour appears only at the next painting.
 */
#include "bell/windows/appearance.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QPushButton>
#include <QVariant>

namespace tanvolet {

namespace {

constexpr auto kRoleProperty = "tanvoletColourRole";

void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    // Starts from the widget's own palette so that colours set for other roles are kept.
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

void paintArea(QWidget* widget, const QColor& colour)
{
    // Without this a plain child widget does not fill its background, and the Window colour would
    // not show.
    widget->setAutoFillBackground(true);
    setColour(widget, QPalette::Window, colour);
    // An item view draws its background on the viewport with the Base role, so Window alone would
    // not colour it.
    if (auto* view = qobject_cast<QAbstractItemView*>(widget))
        setColour(view->viewport(), QPalette::Base, colour);
}

} // namespace

QColor colourFromStored(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const qlonglong value = t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)
        ? t.mid(2).toLongLong(&ok, 16)
        : t.toLongLong(&ok, 10);
    if (!ok || value < 0 || value > 0xFFFFFF)
        return {};
    // Red is the lowest byte: "&HFF8000" gives red 0, green 128, blue 255.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QString storedFromColour(const QColor& colour)
{
    // The reverse packing, written in decimal: red 255, green 128, blue 0 gives 255 + 32768 =
    // "33023". Alpha is not stored.
    return QString::number(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

void Appearance::mark(QWidget* widget, Role role)
{
    widget->setProperty(kRoleProperty, role == Role::Page ? QStringLiteral("page") : QStringLiteral("group"));
}

void Appearance::RenkleriDuzenle(const QString& page, const QString& buttons, const QString& groups)
{
    // A text that reads as no colour leaves its role as it was, like an empty one.
    if (colourFromStored(page).isValid())
        m_colours.page = page;
    if (colourFromStored(buttons).isValid())
        m_colours.buttons = buttons;
    if (colourFromStored(groups).isValid())
        m_colours.groups = groups;
    for (const QPointer<QWidget>& window : std::as_const(m_windows)) {
        // The entry is null once its window has been destroyed.
        if (window)
            paint(window);
    }
    Q_EMIT changed();
}

void Appearance::reset()
{
    const Colours defaults;
    RenkleriDuzenle(defaults.page, defaults.buttons, defaults.groups);
}

void Appearance::follow(QWidget* window)
{
    m_windows.removeAll(nullptr);
    if (!m_windows.contains(window))
        m_windows.append(window);
    paint(window);
}

void Appearance::paint(QWidget* window) const
{
    const QColor page = colourFromStored(m_colours.page);
    const QColor buttons = colourFromStored(m_colours.buttons);
    const QColor groups = colourFromStored(m_colours.groups);
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren() does not return the window itself, which may carry a role too.
    widgets.prepend(window);
    for (QWidget* widget : std::as_const(widgets)) {
        const QString role = widget->property(kRoleProperty).toString();
        // A stored role is looked at first, so a group box marked as page takes the page colour.
        if (role == QLatin1String("page"))
            paintArea(widget, page);
        else if (role == QLatin1String("group") || qobject_cast<QGroupBox*>(widget))
            paintArea(widget, groups);
        if (qobject_cast<QPushButton*>(widget))
            setColour(widget, QPalette::Button, buttons);
    }
}

} // namespace tanvolet
