#pragma once

#include "bell/engine/special_bells.h"

#include <QWidget>
#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class frmOzelZil;
}

namespace tanvolet {

class EventLog;
class MessageService;
class SoundFilePicker;

// "Özel Zil Ayarları": the special bell of one cell of the timetable grid (its own sound, level and playing
// time, and an announcement after it), the buttons to try both, and the three resets. The window only shows
// and builds the tag; the grid, the database and the player are the main window's. Modeless: a click on
// another cell's note re-targets it.
class frmOzelZil : public QWidget
{
    Q_OBJECT
public:
    enum class Reset { Day, Weekdays, Weekend };
    Q_ENUM(Reset)

    frmOzelZil(SoundFilePicker& picker, MessageService& messages, EventLog& log, QWidget* parent = nullptr);
    ~frmOzelZil() override;

    // Opens (or re-targets) the window for row 1..23 and kind, with the cell's time text and its tag. A tag
    // that does not parse is shown as no special bell (both boxes clear, no files, both lists at index 0, the
    // levels as the window showed them) and logged.
    void openFor(int row, BellCell kind, const QString& time, const QString& tag);
    int row() const { return m_row; }
    BellCell kind() const { return m_kind; }
    // The tag the controls hold now.
    SpecialBellTag tagShown() const;
    // The main window's answer to saveRequested: whether the database took the tag.
    void saved(bool ok);
    // Closes the window without the stop its closing otherwise asks for: the main window dismisses it when
    // its cell is no longer shown, and a bell of the schedule that rings then must ring on.
    void dismiss();

Q_SIGNALS:
    // "Çal": play path now at level, for the duration list entry's text.
    void playRequested(int level, const QString& duration, const QString& path);
    // "Durdur", and before "Kaydet" and closing.
    void stopRequested();
    // The special bell's slider moved: the sound playing follows at once.
    void levelMoved(int level);
    // "Kaydet": the cell's tag (kept in the grid, disabled ones too) and whether it is a special bell (only
    // then is the tag stored).
    void saveRequested(int row, BellCell kind, const QString& tag, bool enabled);
    // Emitted only after the window's own question was answered yes.
    void resetRequested(frmOzelZil::Reset scope);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showTag(const QString& tag);
    void showPath(QLineEdit* box, const QString& path);
    void pickInto(QLineEdit* box, bool remember);
    void onOzelZilClicked();
    void onAnonsClicked();
    void onKaydet();
    void onReset(Reset scope);

    SoundFilePicker& m_picker;
    MessageService& m_messages;
    EventLog& m_log;
    std::unique_ptr<Ui::frmOzelZil> m_ui;
    int m_row = 1;
    BellCell m_kind = BellCell::Student;
    bool m_dismissing = false;
};

} // namespace tanvolet
