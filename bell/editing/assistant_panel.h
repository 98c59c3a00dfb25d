#pragma once

#include "bell/engine/timetable_assistant.h"

#include <QGroupBox>
#include <array>
#include <memory>

class QLineEdit;

namespace Ui {
class AssistantPanel;
}

namespace tanvolet {

class MessageService;

// "Zil Saatlerinin Otomatik Ayarlanması": five fields and the break-music box from which the day shown is
// filled. The panel only asks; the page that holds the grid fills the day and then calls showDone().
class AssistantPanel : public QGroupBox
{
    Q_OBJECT
public:
    explicit AssistantPanel(MessageService& messages, QWidget* parent = nullptr);
    ~AssistantPanel() override;

    // Tells the user the day has been filled; the panel stays open.
    void showDone();

Q_SIGNALS:
    void fillRequested(const AssistantInput& input);
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onAyarla();
    void onKapat();
    void cleanField(int index);

    MessageService& m_messages;
    std::unique_ptr<Ui::AssistantPanel> m_ui;
    std::array<QLineEdit*, 5> m_fields {};
};

} // namespace tanvolet
