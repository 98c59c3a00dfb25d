#pragma once

#include "updater/update_run.h"

#include <QWidget>
#include <memory>

namespace Ui {
class frmVersiyonYenileme;
class frmaction;
} // namespace Ui

namespace tanvolet {

// The step list: a navy panel standing against the right edge of the updater's window.
class frmaction : public QWidget
{
    Q_OBJECT
public:
    explicit frmaction(QWidget* parent = nullptr);
    ~frmaction() override;
    void add(const QStringList& lines);
    QStringList lines() const;

private:
    std::unique_ptr<Ui::frmaction> m_ui;
};

// The updater's window: what is installed, the two buttons, and while installing the warning, the transfer
// list and the bar. It shows the run's steps in its panel and the run's messages in the system's boxes.
class frmVersiyonYenileme : public QWidget, public UpdateView
{
    Q_OBJECT
public:
    frmVersiyonYenileme();
    ~frmVersiyonYenileme() override;

    // Connects the run; false when the program was not found (the window is not to be shown then).
    bool attach(UpdateRun& run);
    // Shows the pair centred on the screen.
    void showPair();
    frmaction& panel() { return *m_panel; }

    void Durum(int code) override;
    QString caption() const override;
    void setCaption(const QString& caption) override;
    void setUpdateEnabled(bool enabled) override;
    void setExitEnabled(bool enabled) override;
    void showInstalling(bool shown) override;
    void showSucceeded() override;
    void transferStatus(const TransferStatus& status) override;
    void message(const QString& text, const QString& title, Icon icon) override;
    void setBusy(bool busy) override;

Q_SIGNALS:
    void exitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void attachPanel();

    std::unique_ptr<Ui::frmVersiyonYenileme> m_ui;
    std::unique_ptr<frmaction> m_panel;
    UpdateRun* m_run = nullptr;
};

} // namespace tanvolet
