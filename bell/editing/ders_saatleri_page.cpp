/*
 * Builds a day's timetable grid of 24 rows in code and keeps the colour of each time cell in step
 * with its data. Besides the widgets, a cell has three pieces of state: its special-bell tag, its
 * out-of-order mark and the text that could not be read as a time. Nearly every change ends in
 * repaint, which combines the three into one background and tooltip. setDay resets that state and
 * fills the widgets, the event filter cleans a cell when it loses focus, and dayShown reads the
 * widgets back into a DayTimetable. Clicks leave as signals, so nothing is stored here.
 */
#include "bell/editing/ders_saatleri_page.h"

#include "bell/engine/timetable_assistant.h"
#include "bell/store/schema.h"
#include "ui_ders_saatleri_page.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

namespace tanvolet {

namespace {

constexpr int kRowsPerBlock = 12;
// Rows count from 0, so this is the row shown as the 24th, the last line of the second block.
constexpr int kPowerOffRow = 23;
const QColor kWhite(255, 255, 255);
const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);

// These arrays are indexed by the same k as kBellCells and the per-row arrays, so the order
// student, teacher, exit must stay the same in all of them. With the row index they give object
// names such as "Basla_4".
const char* const kTimeNames[] = { "Ogrn", "Basla", "Bitir" };
const char* const kBoxNames[] = { "OgrnChk", "BaslaChk", "BittiChk" };
const char* const kNoteNames[] = { "ImgOgrn", "ImgBasla", "ImgBitir" };
// Unlike the name arrays above, these words hold non-ASCII letters and must be read with fromUtf8,
// not as Latin-1.
const char* const kKindWords[] = { "Öğrenci", "Öğretmen", "Çıkış" };

} // namespace

DersSaatleriPage::DersSaatleriPage(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::DersSaatleriPage>())
{
    m_ui->setupUi(this);
    m_days = { m_ui->cmdGun_0, m_ui->cmdGun_1, m_ui->cmdGun_2, m_ui->cmdGun_3, m_ui->cmdGun_4, m_ui->cmdGun_5,
        m_ui->cmdGun_6 };
    // The position in m_days is the weekday the signal carries, so the buttons must be listed
    // Monday first.
    for (int i = 0; i < 7; ++i)
        connect(
            m_days[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { Q_EMIT dayChosen(i); });
    buildRows();
    connect(m_ui->cmdSaatleriKontrolEt, &QPushButton::clicked, this, &DersSaatleriPage::checkRequested);
    connect(m_ui->cmdSaatleriEsitle, &QPushButton::clicked, this, &DersSaatleriPage::copyRequested);
    connect(m_ui->cmdOtomatikZilSaati, &QPushButton::clicked, this, &DersSaatleriPage::assistantRequested);
    connect(m_ui->cmdExcel, &QPushButton::clicked, this, &DersSaatleriPage::excelRequested);
    connect(m_ui->cmdYazdir, &QPushButton::clicked, this, &DersSaatleriPage::printRequested);
    // The save button has no clicked connection here; its mouse release is caught in eventFilter,
    // which is why a key press on it emits nothing.
    m_ui->cmdKaydetSaat->installEventFilter(this);
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it.
DersSaatleriPage::~DersSaatleriPage() = default;

// Fills both grids once. All 24 rows get the full set of widgets, the power-off row too, so the
// loops elsewhere can go over every row and kind without testing for null; what that row does not
// use is hidden.
void DersSaatleriPage::buildRows()
{
    QGridLayout* blocks[] = { m_ui->gridLeft, m_ui->gridRight };
    for (QGridLayout* grid : blocks) {
        grid->addWidget(new QLabel(QStringLiteral("Öğrenci")), 0, 1, 1, 3, Qt::AlignCenter);
        grid->addWidget(new QLabel(QStringLiteral("Öğretmen")), 0, 4, 1, 3, Qt::AlignCenter);
        grid->addWidget(new QLabel(QStringLiteral("Çıkış")), 0, 7, 1, 3, Qt::AlignCenter);
        auto* music = new QLabel(QStringLiteral("Ara\nMüziği"));
        music->setAlignment(Qt::AlignCenter);
        grid->addWidget(music, 0, 10);
    }
    QList<QWidget*> timeOrder;
    QList<QWidget*> boxOrder;
    for (int i = 0; i < 24; ++i) {
        Row& row = m_rows[static_cast<size_t>(i)];
        QGridLayout* grid = blocks[i / kRowsPerBlock];
        const int line = i % kRowsPerBlock + 1;
        const QString lesson = QStringLiteral("%1.Ders").arg(i + 1);
        const bool powerOff = i == kPowerOffRow;
        row.caption = new QLabel(powerOff ? QStringLiteral("! Bu Saatte Bilgisayarı Kapat !") : lesson);
        // The power-off caption spans columns 0 to 6, over the places of the hidden student and
        // teacher cells, and ends right before the exit columns.
        grid->addWidget(row.caption, line, 0, 1, powerOff ? 7 : 1, powerOff ? Qt::AlignRight : Qt::AlignLeft);
        if (!powerOff)
            row.caption->setMinimumWidth(
                row.caption->fontMetrics().horizontalAdvance(QStringLiteral("23.Ders")) + 2);
        for (int k = 0; k < 3; ++k) {
            auto* box = new QCheckBox;
            box->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(kBoxNames[k])).arg(i));
            auto* time = new QLineEdit;
            time->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(kTimeNames[k])).arg(i));
            // With this mask, text() drops the blanks while displayText() keeps them as
            // underscores. The cells are therefore read through displayText() throughout.
            time->setInputMask(QStringLiteral("99:99;_"));
            time->setAlignment(Qt::AlignCenter);
            time->setFixedWidth(time->fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 14);
            time->installEventFilter(this);
            time->setAutoFillBackground(true);
            auto* note = new QToolButton;
            note->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(kNoteNames[k])).arg(i));
            note->setText(QStringLiteral("♪"));
            note->setAutoRaise(true);
            note->setFixedWidth(note->fontMetrics().horizontalAdvance(QStringLiteral("♪")) + 8);
            const QString word = QString::fromUtf8(kKindWords[k]);
            if (powerOff && k == 2) {
                time->setAccessibleName(QStringLiteral("Bilgisayarı Kapatma Saati"));
                box->setAccessibleName(QStringLiteral("Bilgisayarı Kapat"));
                note->setAccessibleName(QStringLiteral("%1 %2 Özel Zil").arg(lesson, word));
            } else {
                // typingErrors hands this name on as the cell's name, so it serves as more than a
                // screen reader's label.
                time->setAccessibleName(QStringLiteral("%1 %2 Saati").arg(lesson, word));
                box->setAccessibleName(QStringLiteral("%1 %2 Zili").arg(lesson, word));
                note->setAccessibleName(QStringLiteral("%1 %2 Özel Zil").arg(lesson, word));
                note->setToolTip(note->accessibleName());
            }
            // Each kind takes three columns: box, time, note. The teacher bell (k = 1) uses
            // columns 4, 5 and 6, under the heading that starts at column 4; column 10 is left for
            // the break music.
            grid->addWidget(box, line, 1 + 3 * k);
            grid->addWidget(time, line, 2 + 3 * k);
            grid->addWidget(note, line, 3 + 3 * k);
            row.times[static_cast<size_t>(k)] = time;
            row.bells[static_cast<size_t>(k)] = box;
            row.notes[static_cast<size_t>(k)] = note;
            const TimeCell cell { i, kBellCells[k] };
            connect(note, &QToolButton::clicked, this, [this, cell] { Q_EMIT specialBellRequested(cell); });
            // An unticked bell rings nothing: what was typed into its time is no error while it stays
            // unticked; ticked again, the emptied cell is marked again.
            connect(box, &QCheckBox::toggled, this, [this, i, k] {
                if (!m_typed[static_cast<size_t>(i)][static_cast<size_t>(k)].isEmpty())
                    repaint(i, k, m_tags[static_cast<size_t>(i)][static_cast<size_t>(k)]);
            });
            // The power-off row has its exit time and box only, and no special bell.
            const bool shown = !powerOff || k == 2;
            // This comes after addWidget, which gives the widgets their parent; a widget shown
            // without one would open as a window of its own.
            box->setVisible(shown);
            time->setVisible(shown);
            note->setVisible(!powerOff);
            timeOrder.append(time);
            boxOrder.append(box);
        }
        row.music = new QCheckBox;
        row.music->setObjectName(QStringLiteral("TeneffusChk_%1").arg(i));
        row.music->setAccessibleName(QStringLiteral("%1 Ara Müziği").arg(lesson));
        row.music->setVisible(!powerOff);
        grid->addWidget(row.music, line, 10, Qt::AlignCenter);
        boxOrder.append(row.music);
    }
    // The keyboard goes through the times in the order of the day, then through the boxes.
    const QList<QWidget*> order = timeOrder + boxOrder;
    // Each widget is chained to the one before it, so after the last exit time the focus moves on
    // to the first box. The note buttons are not part of this chain.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

bool DersSaatleriPage::eventFilter(QObject* watched, QEvent* event)
{
    // The release counts only inside the button, so pressing it and dragging away cancels the
    // save. The event is then passed on, and the button still handles it itself.
    if (watched == m_ui->cmdKaydetSaat) {
        if (event->type() == QEvent::MouseButtonRelease
            && m_ui->cmdKaydetSaat->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            Q_EMIT saveRequested();
        return QWidget::eventFilter(watched, event);
    }
    auto* cell = qobject_cast<QLineEdit*>(watched);
    if (cell && event->type() == QEvent::FocusIn) {
        // After the click that gave the focus has placed the cursor.
        QTimer::singleShot(0, cell, [cell] { cell->selectAll(); });
    } else if (cell && event->type() == QEvent::FocusOut) {
        cellLeft(cell);
    }
    return QWidget::eventFilter(watched, event);
}

// Returns the typed text only if it is not blank, the leave rule would empty it and the bell is
// ticked; otherwise an empty string. "25:99" on a ticked bell is returned, an untouched cell is
// not.
QString DersSaatleriPage::typingErrorOf(int row, int kind) const
{
    const Row& cells = m_rows[static_cast<size_t>(row)];
    const QString typed = cells.times[static_cast<size_t>(kind)]->displayText();
    const bool emptied
        = typed != QLatin1String(kUnsetTime) && cleanTimeText(typed) == QLatin1String(kUnsetTime);
    return emptied && cells.bells[static_cast<size_t>(kind)]->isChecked() ? typed : QString();
}

void DersSaatleriPage::cellLeft(QLineEdit* cell)
{
    for (int i = 0; i < 24; ++i) {
        for (int k = 0; k < 3; ++k) {
            if (m_rows[static_cast<size_t>(i)].times[static_cast<size_t>(k)] != cell)
                continue;
            // A valid time typed clears the mark; a time that does not read leaves the cell empty, marked.
            QString& typed = m_typed[static_cast<size_t>(i)][static_cast<size_t>(k)];
            // The error must be taken before setText below, because the cleaned cell no longer
            // holds what was typed.
            const QString error = typingErrorOf(i, k);
            if (!error.isEmpty())
                typed = error;
            else if (isValidTimeText(cell->displayText()))
                typed.clear();
            const QString clean = cleanTimeText(cell->displayText());
            if (clean != cell->displayText())
                cell->setText(clean);
            repaint(i, k, m_tags[static_cast<size_t>(i)][static_cast<size_t>(k)]);
            return;
        }
    }
}

QList<DersSaatleriPage::TypingError> DersSaatleriPage::typingErrors() const
{
    QList<TypingError> errors;
    for (int i = 0; i < 24; ++i) {
        for (int k = 0; k < 3; ++k) {
            const QLineEdit* cell = m_rows[static_cast<size_t>(i)].times[static_cast<size_t>(k)];
            // A valid time in the cell now is no error, however it came there; nor is any on an unticked
            // bell.
            if (isValidTimeText(cell->displayText())
                || !m_rows[static_cast<size_t>(i)].bells[static_cast<size_t>(k)]->isChecked())
                continue;
            // A focused cell has not been through cellLeft yet, so its text is judged as it
            // stands; if that gives no error, the stored one still counts.
            QString typed = cell->hasFocus() ? typingErrorOf(i, k) : QString();
            if (typed.isEmpty())
                typed = m_typed[static_cast<size_t>(i)][static_cast<size_t>(k)];
            if (!typed.isEmpty())
                errors.append({ TimeCell { i, kBellCells[k] }, cell->accessibleName(), typed });
        }
    }
    return errors;
}

void DersSaatleriPage::repaint(int row, int kind, const QString& tag)
{
    const auto r = static_cast<size_t>(row);
    const auto c = static_cast<size_t>(kind);
    QLineEdit* cell = m_rows[r].times[c];
    const QString typed = m_rows[r].bells[c]->isChecked() ? m_typed[r][c] : QString();
    // Either reason alone makes the cell red, so clearing one does not hide the other.
    paintCell(cell, tag, m_red[r][c] || !typed.isEmpty());
    cell->setToolTip(typed.isEmpty() ? QString() : QStringLiteral("Yazılan saat okunamadı: %1").arg(typed));
}

void DersSaatleriPage::markToday(int weekdayIndex)
{
    for (int i = 0; i < 7; ++i) {
        QPushButton* button = m_days[static_cast<size_t>(i)];
        QFont font = button->font();
        font.setPointSize(i == weekdayIndex ? 18 : 12);
        button->setFont(font);
    }
}

void DersSaatleriPage::showDayButtons()
{
    m_ui->Frame2->hide();
    m_ui->fraGunler->show();
}

void DersSaatleriPage::showGrid()
{
    m_ui->fraGunler->hide();
    m_ui->Frame2->show();
}

bool DersSaatleriPage::gridShown() const
{
    // isVisibleTo tells whether the grid would show once the page does, so the answer holds even
    // while the page itself is hidden.
    return m_ui->Frame2->isVisibleTo(this);
}

void DersSaatleriPage::paintCell(QLineEdit* cell, const QString& tag, bool red)
{
    QPalette palette = cell->palette();
    // Red wins over green: a special bell's colour is covered for as long as the cell has an
    // error.
    palette.setColor(QPalette::Base, red ? kRed : isActiveSpecialBell(tag) ? kGreen : kWhite);
    palette.setColor(QPalette::Text, Qt::black);
    cell->setPalette(palette);
}

void DersSaatleriPage::setDay(const DayTimetable& day, int dayIndex)
{
    m_ui->lblGun->setText(day.lblGun);
    // Indexes 5 and 6 are Saturday and Sunday, so the copy button names the weekend for them and
    // the weekdays for 0 to 4.
    m_ui->cmdSaatleriEsitle->setText(dayIndex >= 5
            ? QStringLiteral("Hafta Sonu Tüm Saatleri Bugün İle Aynı Yap")
            : QStringLiteral("Hafta İçi Tüm Saatleri Bugün İle Aynı Yap"));
    for (int i = 0; i < 24; ++i) {
        const DaySlot& slot = day.rows[static_cast<size_t>(i)];
        Row& row = m_rows[static_cast<size_t>(i)];
        for (int k = 0; k < 3; ++k) {
            const BellCell kind = kBellCells[k];
            QLineEdit* cell = row.times[static_cast<size_t>(k)];
            // A stored time that is not valid is shown as a blank cell, and dayShown then returns
            // the cleaned blank instead of the stored text.
            cell->setText(isValidTimeText(slot.time(kind)) ? slot.time(kind) : QStringLiteral("__:__"));
            m_tags[static_cast<size_t>(i)][static_cast<size_t>(k)] = slot.tag(kind);
            m_red[static_cast<size_t>(i)][static_cast<size_t>(k)] = false;
            // Cleared before setChecked, because toggling the box runs the handler from buildRows,
            // which would otherwise repaint with the previous day's typing error.
            m_typed[static_cast<size_t>(i)][static_cast<size_t>(k)].clear();
            row.bells[static_cast<size_t>(k)]->setChecked(slot.bell(kind));
            repaint(i, k, slot.tag(kind));
        }
        row.music->setChecked(slot.TeneffusChk);
    }
}

// Works on its own copy of day, so whatever the page does not show, such as the tags, comes back
// as it was passed in.
DayTimetable DersSaatleriPage::dayShown(DayTimetable day) const
{
    for (int i = 0; i < 24; ++i) {
        DaySlot& slot = day.rows[static_cast<size_t>(i)];
        const Row& row = m_rows[static_cast<size_t>(i)];
        for (int k = 0; k < 3; ++k) {
            // A cell still being typed in counts as it will be when left.
            slot.time(kBellCells[k]) = cleanTimeText(row.times[static_cast<size_t>(k)]->displayText());
            slot.bell(kBellCells[k]) = row.bells[static_cast<size_t>(k)]->isChecked();
        }
        slot.TeneffusChk = row.music->isChecked();
    }
    return day;
}

void DersSaatleriPage::markOutOfOrder(const QList<TimeCell>& cells)
{
    // A cell marked by the last check turns white; a green cell keeps its mark unless it is marked now.
    for (int i = 0; i < 24; ++i) {
        for (int k = 0; k < 3; ++k) {
            const auto r = static_cast<size_t>(i);
            const auto c = static_cast<size_t>(k);
            const bool red = cells.contains(TimeCell { i, kBellCells[k] });
            const bool wasRed = m_red[r][c];
            m_red[r][c] = red;
            // The empty tag turns a formerly red cell white even if it has a special bell, while
            // m_tags keeps the real tag. Cells that were not red before and are not now are left
            // alone.
            if (red || wasRed)
                repaint(i, k, QString());
        }
    }
}

void DersSaatleriPage::setCellTag(const TimeCell& cell, const QString& tag)
{
    // The kind is used directly as an index, so each BellCell value must equal its position in
    // kBellCells. The row must be 0 to 23, as the array access does not check it.
    m_tags[static_cast<size_t>(cell.row)][static_cast<size_t>(cell.kind)] = tag;
    // Only the out-of-order mark is dropped; a typing error on a ticked bell still keeps the cell
    // red after the repaint.
    m_red[static_cast<size_t>(cell.row)][static_cast<size_t>(cell.kind)] = false;
    repaint(cell.row, static_cast<int>(cell.kind), tag);
}

QLineEdit* DersSaatleriPage::timeCell(const TimeCell& cell) const
{
    return m_rows[static_cast<size_t>(cell.row)].times[static_cast<size_t>(cell.kind)];
}

QWidget* DersSaatleriPage::panelArea() const
{
    return m_ui->blockRight;
}

bool DersSaatleriPage::reportWeekdays() const
{
    return m_ui->chkYazdirHaftaici->isChecked();
}

bool DersSaatleriPage::reportWeekend() const
{
    return m_ui->chkYazdirHaftasonu->isChecked();
}

} // namespace tanvolet
