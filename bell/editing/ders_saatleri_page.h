#pragma once

#include <QWidget>
#include <array>
#include <memory>

class QPushButton;

namespace Ui {
class DersSaatleriPage;
}

namespace tanvolet {

// The "Ders Saatleri" page: the seven day buttons (today's in a larger type) and, beside them, the frame that
// holds the chosen day's timetable.
class DersSaatleriPage : public QWidget
{
    Q_OBJECT
public:
    explicit DersSaatleriPage(QWidget* parent = nullptr);
    ~DersSaatleriPage() override;

    // Today's weekday, 0 (Monday) to 6, in the larger type.
    void markToday(int weekdayIndex);
    // The page as it opens: the day buttons, no day's timetable.
    void showDayButtons();

Q_SIGNALS:
    void dayChosen(int weekdayIndex);

private:
    std::unique_ptr<Ui::DersSaatleriPage> m_ui;
    std::array<QPushButton*, 7> m_days {};
};

} // namespace tanvolet
