#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace Ui {
class frmSureGosterim;
}

namespace tanvolet {

class BellEngine;
class Clock;
class SettingsStore;
class Timer;
class TimerFactory;

// The settings of the program itself (as opposed to the shared "Tanvolet" values): the executable's name.
inline const QString kProgramSettings = QStringLiteral("tanvolet");

// The countdown: how long until the next work item, in big figures over the whole screen the main window
// is on, or in a small box in the bottom right corner of that screen's work area. It reads the engine's
// next item every second while it is shown and never changes the schedule. Closes on Escape or a click on the
// hint; a double click or the corner button switches the layout, which is remembered.
class frmSureGosterim : public QWidget
{
    Q_OBJECT
public:
    // anchor: the main window, whose screen the countdown covers.
    frmSureGosterim(const BellEngine& engine, SettingsStore& settings, const Clock& clock,
        TimerFactory& timers, QWidget* anchor);
    ~frmSureGosterim() override;

    // The stored layout as the window last read it: "0" full screen, anything else small.
    bool small() const { return m_kucuk != QLatin1String("0"); }
    QColor background() const;
    QString heading() const;
    QString remaining() const;
    // Timer1: the next item's heading, background and time, then the layout.
    void Timer1_Timer();
    // Stores the other layout and reads it back.
    void toggleLayout();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFace(bool withBackground);
    void layOut(bool smallLayout);
    QRect screenArea(bool workArea) const;
    void fitFonts(int width, int labelPoints, int headingPoints);

    std::unique_ptr<Ui::frmSureGosterim> m_ui;
    const BellEngine& m_engine;
    SettingsStore& m_settings;
    const Clock& m_clock;
    std::unique_ptr<Timer> m_timer;
    QPointer<QWidget> m_anchor;
    QString m_kucuk = QStringLiteral("0");
};

} // namespace tanvolet
