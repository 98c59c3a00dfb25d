#pragma once

#include "bell/engine/day_timetable.h"
#include "bell/engine/timetable_edits.h"

#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace Ui {
class DersSaatleriPage;
}

namespace tanvolet {

// The "Ders Saatleri" page: the seven day buttons (today's in a larger type) and, once a day is chosen, that
// day's timetable in two blocks of twelve rows: per lesson the student, teacher and exit bell with their
// boxes and special-bell buttons, and the break-music box; row 24 holds only the power-off time. Below, in
// either view, the report box that exports or prints the week's times. The page moves values between its
// cells and a DayTimetable; checking, saving, copying and the report are the main window's.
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
    // The timetable in place of the day buttons.
    void showGrid();
    bool gridShown() const;
    // Fills the cells from day (weekday dayIndex): times, boxes, green special bells, no red marks.
    void setDay(const DayTimetable& day, int dayIndex);
    // day with the times and boxes replaced by what the cells hold now (tags stay).
    DayTimetable dayShown(DayTimetable day) const;
    // The red marks of a check: these cells red; the cells the last check marked white.
    void markOutOfOrder(const QList<TimeCell>& cells);
    // A cell of a ticked bell that the leave rule emptied ("2599", "11"): what was typed, and the cell's
    // name as a screen reader says it ("3.Ders Öğrenci Saati").
    struct TypingError
    {
        TimeCell cell;
        QString name;
        QString typed;
    };
    // The cells marked as typing errors, in the order of the day; a cell still being typed in counts as it
    // will be when left. A mark goes when a valid time is typed or a day is shown, and is not counted (nor
    // shown) while the cell's box is unticked.
    QList<TypingError> typingErrors() const;
    // A special bell set or cleared on a cell: its colour follows (tag: the cell's new tag).
    void setCellTag(const TimeCell& cell, const QString& tag);
    QLineEdit* timeCell(const TimeCell& cell) const;
    // Where the assistant's panel goes (over the right block).
    QWidget* panelArea() const;
    // The groups ticked in the report box "Ders Saatlerini Raporlama".
    bool reportWeekdays() const;
    bool reportWeekend() const;

Q_SIGNALS:
    void dayChosen(int weekdayIndex);
    void checkRequested();
    // Only a mouse button released on the save button saves; the keyboard does not.
    void saveRequested();
    void copyRequested();
    void assistantRequested();
    // The note button of a cell: its special bell.
    void specialBellRequested(const TimeCell& cell);
    // The report box's "MS Excel'e Aktar" and "Yazdır".
    void excelRequested();
    void printRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row
    {
        QLabel* caption = nullptr;
        std::array<QLineEdit*, 3> times {};
        std::array<QCheckBox*, 3> bells {};
        std::array<QToolButton*, 3> notes {};
        QCheckBox* music = nullptr;
    };
    void buildRows();
    void paintCell(QLineEdit* cell, const QString& tag, bool red);
    // Paints the cell from tag, its out-of-order mark and its typing error (red, what was typed as tip).
    void repaint(int row, int kind, const QString& tag);
    // What the leave rule makes of a cell's text: the typed text when it empties a ticked bell's cell.
    QString typingErrorOf(int row, int kind) const;
    // The cell left: cleaned by the leave rule, its typing error set or cleared.
    void cellLeft(QLineEdit* cell);

    std::unique_ptr<Ui::DersSaatleriPage> m_ui;
    std::array<QPushButton*, 7> m_days {};
    std::array<Row, 24> m_rows {};
    std::array<std::array<QString, 3>, 24> m_tags {};
    std::array<std::array<bool, 3>, 24> m_red {};
    std::array<std::array<QString, 3>, 24> m_typed {}; // typing errors: what was typed, else empty
};

} // namespace tanvolet
