#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class frmServisGuncellemeProgress;
}

namespace tanvolet {

struct TransferStatus;

// The refresh of a companion program (Yenilemat, Alimat, Verimat): a small navy window in the middle of the
// screen with one of two white frames in front, "N Versiyonu Kontrol Ediliyor" while the server is asked,
// then "N Güncelleniyor" with the transfer's status lines and bar. It has no close button, Escape does
// nothing, and a close request of the window manager is refused until allowClose(true): a transfer is never
// cut off from here. The program itself may still close it (close(), hide()).
class frmServisGuncellemeProgress : public QWidget
{
    Q_OBJECT
public:
    // parent: the main window, which the refresh window stays above.
    explicit frmServisGuncellemeProgress(QWidget* parent = nullptr);
    ~frmServisGuncellemeProgress() override;

    // The companion's name in both frame captions.
    void setProgramName(const QString& name);
    QString checkingCaption() const;
    QString updatingCaption() const;

    // A new refresh: the status emptied, FrameGiris in front, the window shown and raised in the middle of
    // the screen (the main window's, else the primary one).
    void showChecking();
    // The download: FrameServisGuncelle in front.
    void showUpdating();
    bool updatingShown() const;

    // A transfer report: a non-empty line goes to the end of List1, which scrolls to it; a maximum above 0
    // sets the bar (its value never beyond its maximum), a maximum of 0 leaves the bar alone.
    void addStatus(const TransferStatus& status);
    // List1 emptied and the bar back at 0 (a transfer starts).
    void clearStatus();

    // Whether a close request of the window manager is obeyed (not by default).
    void allowClose(bool allow) { m_closeAllowed = allow; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void centre();

    std::unique_ptr<Ui::frmServisGuncellemeProgress> m_ui;
    QString m_name;
    bool m_closeAllowed = false;
};

} // namespace tanvolet
