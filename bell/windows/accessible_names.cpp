/*
 * Fills in accessible names for form controls and lists those still without one. The first
 * function collects label texts by the control they stand for, then walks the widgets and uses
 * label or tool tip; the second applies the same test of what counts as named. Run the naming
 * first, after the form's labels, buddies and tool tips are set.
 */
#include "bell/windows/accessible_names.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QTextEdit>

namespace tanvolet {

namespace {

bool isControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QAbstractSlider*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget)
        || qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QAbstractItemView*>(widget);
}

QString plain(QString text)
{
    // "&Kaydet" becomes "Kaydet"; a doubled && is removed as well.
    return text.remove(u'&').trimmed();
}

} // namespace

void nameControlsForScreenReaders(QWidget* root)
{
    QHash<const QWidget*, QString> buddyText;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        // plain() trims first so that the colon is last: "&Ses :" becomes "Ses :", then "Ses". If
        // two labels share a buddy, the later one replaces the earlier.
        if (label->buddy())
            buddyText.insert(label->buddy(),
                plain(label->text()).remove(QRegularExpression(QStringLiteral(":$"))).trimmed());
    }
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // Skipping named controls also means a second call keeps the names the first one gave.
        if (!isControl(widget) || !widget->accessibleName().isEmpty())
            continue;
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        // A button showing only an icon has no text and goes on to the label and tool tip.
        if (button && !plain(button->text()).isEmpty())
            continue;
        QString name = buddyText.value(widget);
        if (name.isEmpty())
            name = plain(widget->toolTip());
        if (!name.isEmpty())
            widget->setAccessibleName(name);
    }
}

QStringList controlsWithoutAccessibleName(QWidget* root)
{
    QStringList missing;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        // Qt's own parts of a composite control (a tab bar's scroll arrows, a view's scroll bars) are named
        // by Qt or are not controls of ours.
        if (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        const bool named
            = !widget->accessibleName().isEmpty() || (button && !plain(button->text()).isEmpty());
        if (isControl(widget) && !named)
            missing.append(widget->objectName());
    }
    return missing;
}

} // namespace tanvolet
