#pragma once

#include "common/platform/message_service.h"

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

namespace tanvolet {

// The program's own modal message window: Turkish buttons, the program's colours, the result codes of a
// standard message box.
class frmMesaj : public QDialog
{
    Q_OBJECT
public:
    explicit frmMesaj(QWidget* parent = nullptr);

    // Shows the window modally and returns the result code of the pressed button.
    int Mesaj(const QString& text, int style, const QString& title, int alignment = 0);
    // Lays the window out for a message without showing it.
    void prepare(const QString& text, int style, const QString& title, int alignment = 0);
    int resultCode() const { return m_result; }
    const MessageStyle& style() const { return m_style; }

    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onButton(int index);

    QLabel* m_text;
    QLabel* m_icon;
    std::array<QPushButton*, 3> cmdDugme {};
    MessageStyle m_style;
    int m_result = 0;
};

} // namespace tanvolet
