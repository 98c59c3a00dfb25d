#pragma once

#include <QAbstractButton>
#include <QRect>
#include <QWidget>
#include <memory>

namespace Ui {
class frmYeniVersiyonUyari;
}

namespace tanvolet {

class Timer;
class TimerFactory;

// Where the notice runs on one screen: at the screen's right edge, from just below the work area (on the task
// bar, the strip of the screen below the work area) up until it sits on that strip; gone once its top passes
// the screen's bottom.
struct NoticePath
{
    int left = 0;
    int startTop = 0;
    int restTop = 0;
    int goneTop = 0;
};
NoticePath noticePath(const QRect& screen, const QRect& workArea, const QSize& size);

// The notice's close box: a small light cyan square with a black border and an X.
class CloseBox : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CloseBox(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// "A newer Tanvolet exists": a small white notice that slides up from the bottom right corner of the screen
// (the main window's screen, else the primary one) and stays above every window. A click on it, or Enter or
// Space while it has the focus, emits clicked() and leaves it open; its close box slides it down again and
// closes it (it deletes itself only when the caller set WA_DeleteOnClose).
class frmYeniVersiyonUyari : public QWidget
{
    Q_OBJECT
public:
    frmYeniVersiyonUyari(const QString& version, TimerFactory& timers, QWidget* parent = nullptr);
    ~frmYeniVersiyonUyari() override;

    // Places the notice just below the work area, shows it and starts it rising.
    void showSliding();
    bool rising() const;
    bool lowering() const;
    QString text() const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onRise();
    void onLower();
    void onClose();
    NoticePath path() const;

    std::unique_ptr<Ui::frmYeniVersiyonUyari> m_ui;
    std::unique_ptr<Timer> m_rise;
    std::unique_ptr<Timer> m_lower;
    NoticePath m_path;
    int m_top = 0;
    bool m_pressed = false;
};

} // namespace tanvolet
