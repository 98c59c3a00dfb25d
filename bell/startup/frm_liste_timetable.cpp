// The main window's timetable page: the day shown in the grid, its check and saves, the assistant, the
// special-bell window and the report box.
#include "bell/amplifier/amplifier_controller.h"
#include "bell/audio/player_control.h"
#include "bell/editing/assistant_panel.h"
#include "bell/editing/ders_saatleri_page.h"
#include "bell/engine/bell_engine.h"
#include "bell/engine/special_bells.h"
#include "bell/engine/timetable_assistant.h"
#include "bell/engine/timetable_export.h"
#include "bell/engine/timetable_xlsx.h"
#include "bell/startup/frm_liste.h"
#include "bell/store/database.h"
#include "bell/store/schema.h"
#include "bell/windows/appearance.h"
#include "bell/windows/platform_dialogs.h"
#include "bell/windows/timetable_print.h"
#include "common/platform/clock.h"
#include "common/platform/event_log.h"
#include "common/platform/message_service.h"
#include "common/platform/timer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QStandardPaths>
#include <functional>

namespace tanvolet {

namespace {

const char* const kTimesOutOfOrder = "Hatalı Saatler Kırmızı İle Gösterilmiştir, Lütfen Düzeltiniz !";
// %1 takes the list built by timesReadable, one unreadable cell to a line. kTimesOutOfOrder has no
// such place, because cells in the wrong order are only marked in the grid.
const char* const kTimesUnreadable
    = "Şu saatler yanlış yazıldığı için silindi (kırmızı ile gösterilmiştir), lütfen düzeltiniz ya da zilin "
      "kutucuğunu boşaltınız:\n%1";
const char* const kNoGroupTicked = "Hafta İçi ve Hafta Sonu kutucuklarından en az birini seçmelisiniz";
const char* const kReportNotRead = "Ders saatleri okunamadı.";
const char* const kReportNotSaved = "Ders saatleri dosyaya yazılamadı.\n%1";
const char* const kReportNotPrinted = "Ders saatleri yazdırılamadı.";

// A disk or a printer may fail once and then work: the step runs a second time before it counts as failed.
bool tryTwice(const std::function<bool()>& step)
{
    // The second call happens only when the first returns false, so a step that works runs once.
    // The step must be safe to start again from the beginning after a failed run.
    return step() || step();
}

// Where the save dialog opens: the desktop, else the home folder.
QString reportFolder()
{
    // Qt may return an empty path, or one whose folder does not exist on disk, so both are tested
    // before the desktop is offered.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return !desktop.isEmpty() && QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}

} // namespace

// Call this once, after m_dersSaatleri exists: a second call would connect every signal again, so
// one click would save or print twice, and would create another assistant panel.
void frmListe::connectTimetablePage()
{
    connect(m_dersSaatleri, &DersSaatleriPage::dayChosen, this, &frmListe::cmdGun_Click);
    connect(m_dersSaatleri, &DersSaatleriPage::checkRequested, this, &frmListe::onSaatleriKontrolEt);
    connect(m_dersSaatleri, &DersSaatleriPage::saveRequested, this, &frmListe::onKaydetSaat);
    connect(m_dersSaatleri, &DersSaatleriPage::copyRequested, this, &frmListe::onSaatleriEsitle);
    connect(m_dersSaatleri, &DersSaatleriPage::specialBellRequested, this, &frmListe::openSpecialBell);
    connect(m_dersSaatleri, &DersSaatleriPage::excelRequested, this, [this] { ExcelHazirla(false); });
    connect(m_dersSaatleri, &DersSaatleriPage::printRequested, this, [this] { ExcelHazirla(true); });
    // The assistant's panel lies over the right block of the grid while it is open.
    m_assistant = new AssistantPanel(m_services.messages, m_dersSaatleri->panelArea());
    m_assistant->hide();
    connect(m_dersSaatleri, &DersSaatleriPage::assistantRequested, this, [this] {
        QWidget* area = m_dersSaatleri->panelArea();
        // The place is worked out at each opening, so it fits the area's present size. With an
        // area 900 wide and 500 high and a hint of 300 by 620, the panel starts at x 600 and is
        // 620 high: it keeps to the right edge and is never lower than its hint.
        m_assistant->setGeometry(QRect(QPoint(area->width() - m_assistant->sizeHint().width(), 0),
            QSize(m_assistant->sizeHint().width(),
                std::max(area->height(), m_assistant->sizeHint().height()))));
        m_assistant->show();
        m_assistant->raise();
    });
    connect(m_assistant, &AssistantPanel::fillRequested, this, [this](const AssistantInput& input) {
        // Only the grid takes the assistant's day: today's model (and its work list) keeps the stored one.
        DayTimetable day = m_dersSaatleri->dayShown(m_state.shownModels().day);
        fillDayFromAssistant(day, input);
        // The day index stays the same, so the filled times count as edits of the day already
        // shown. They reach the database only when saveTimetable reads the grid back.
        m_dersSaatleri->setDay(day, m_shownDay);
        m_assistant->showDone();
    });
}

// Day indexes run from 0 for Monday to 6 for Sunday. The range is tested here because
// loadDayIntoGrid passes the index on untested.
void frmListe::cmdGun_Click(int index)
{
    if (index < 0 || index > 6)
        return;
    loadDayIntoGrid(index);
    m_dersSaatleri->showGrid();
}

void frmListe::loadDayIntoGrid(int index)
{
    // A reference, not a copy: loading replaces the day in the shared model, which rebuildWorkList
    // and the special-bell methods also use.
    DayTimetable& day = m_state.shownModels().day;
    if (!loadDayForButton(
            m_services.db, m_state.workingProfile(), m_state.DuzenKullanilanSQLicin, index, day))
        m_services.log.write(
            QStringLiteral("weekday %1 not loaded: %2").arg(index).arg(m_services.db.lastError()));
    if (!day.brokenTags.isEmpty())
        m_services.log.write(QStringLiteral("special-bell tags that do not read, taken as none: %1")
                                 .arg(day.brokenTags.join(QStringLiteral(", "))));
    // Must be set before closeSpecialBellOfAnotherDay, which compares m_shownDay with the day the
    // special-bell window was opened for. With the old value it would judge the day just left.
    m_shownDay = index;
    m_dersSaatleri->setDay(day, index);
    closeSpecialBellOfAnotherDay();
}

void frmListe::BugunSaatCagir()
{
    // Qt counts weekdays from 1 and so does GunAdi, while loadDayIntoGrid counts from 0. On a
    // Wednesday today is 3 and the index loaded is 2.
    const int today = m_services.clock.now().date().dayOfWeek();
    // When the model already holds today nothing is reloaded, so edits being typed into today's
    // grid survive this call.
    if (m_state.shownModels().day.lblGun == GunAdi(today))
        return;
    // The grid shows today again, in place of the other day and its unsaved edits.
    loadDayIntoGrid(today - 1);
}

// Returns true when no cell is out of order. shown may be null; otherwise it receives the day as
// the grid has it, whatever the result, so a caller must look at the result before storing it.
bool frmListe::timesInOrder(DayTimetable* shown)
{
    // The grid's times stay out of the model until they are saved: the work list is built from the model.
    const DayTimetable day = m_dersSaatleri->dayShown(m_state.shownModels().day);
    const QList<TimeCell> marked = cellsOutOfOrder(day);
    m_dersSaatleri->markOutOfOrder(marked);
    if (shown)
        *shown = day;
    return marked.isEmpty();
}

// Runs before timesInOrder in both the check and the save, so the order is judged only once every
// typed time can be read. It shows its own message, and callers just stop on false.
bool frmListe::timesReadable()
{
    const QList<DersSaatleriPage::TypingError> errors = m_dersSaatleri->typingErrors();
    if (errors.isEmpty())
        return true;
    QStringList named;
    // The two-argument arg fills both places in one pass, so a typed text that itself contains %1
    // or %2 is shown as typed.
    for (const DersSaatleriPage::TypingError& error : errors)
        named.append(QStringLiteral("%1 (%2)").arg(error.name, error.typed));
    m_services.messages.Mesaj(
        QString::fromUtf8(kTimesUnreadable).arg(named.join(u'\n')), 16, QStringLiteral("UYARI"));
    return false;
}

void frmListe::onSaatleriKontrolEt()
{
    if (!timesReadable())
        return;
    if (timesInOrder())
        m_services.messages.Mesaj(QStringLiteral("Saatler Düzgün"), 64, QStringLiteral("UYARI"));
    else
        m_services.messages.Mesaj(QString::fromUtf8(kTimesOutOfOrder), 16, QStringLiteral("UYARI"));
}

void frmListe::onKaydetSaat()
{
    saveTimetable(false);
}

void frmListe::onSaatleriEsitle()
{
    saveTimetable(true);
}

// Both save buttons end here; toGroup decides whether the shown day is written to itself or to its
// whole day group. Nothing is written unless every time is readable and in order, and afterwards
// the grid is loaded again from the database.
void frmListe::saveTimetable(bool toGroup)
{
    // A negative index means that no day is in the grid, so there is nothing to save.
    if (m_shownDay < 0)
        return;
    DayTimetable day;
    if (!timesReadable())
        return;
    if (!timesInOrder(&day)) {
        m_services.messages.Mesaj(QString::fromUtf8(kTimesOutOfOrder), 16, QStringLiteral("UYARI"));
        return;
    }
    const QString profile = m_state.workingProfile();
    const ProfileCondition rows = workingRows();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = toGroup ? copyDayToGroup(m_services.db, rows, m_shownDay, day)
                               : saveDay(m_services.db, rows, m_shownDay, day);
    if (!saved) {
        // Override cursors stack in Qt, so each way out must restore the one set above, and does
        // so before its message box opens.
        QApplication::restoreOverrideCursor();
        m_services.log.write(
            QStringLiteral("timetable of '%1' not saved: %2").arg(profile, m_services.db.lastError()));
        m_services.messages.Mesaj(QStringLiteral("Ders saatleri kaydedilemedi."), 16, QStringLiteral("Hata"));
        return;
    }
    m_services.log.write(
        QStringLiteral("timetable of '%1' saved: %2%3")
            .arg(profile, GunAdi(m_shownDay + 1), toGroup ? QStringLiteral(" and its group") : QString()));
    // A group copy may change today even when another day is shown: with Monday in the grid it
    // counts if Monday's group contains today. A single save counts only if the shown day is
    // today.
    const bool todayAffected
        = toGroup ? dayGroup(m_shownDay).contains(todayIndex()) : m_shownDay == todayIndex();
    BugunuYenile(todayAffected);
    QApplication::restoreOverrideCursor();
    m_services.messages.Mesaj(QStringLiteral("Ayarlar Kaydedildi."), 64, QStringLiteral("Kayıt Tamamlandı"));
}

// Brings the running program in line with a saved timetable. The work list is built from the shown
// model, so today has to be loaded for a moment before the edited day comes back. While
// DuzenAyarModu is set, this detour is left out and only the edited day is reloaded.
void frmListe::BugunuYenile(bool todayAffected)
{
    // Kept in a local because cmdGun_Click overwrites m_shownDay. After a group save on a
    // Wednesday with Friday shown, the days loaded are 2 and then 4.
    const int edited = m_shownDay;
    if (todayAffected && !m_state.DuzenAyarModu) {
        cmdGun_Click(todayIndex());
        // The order matters: both timers stop before the old list is replaced, and DurumKontrol
        // runs only after the new one is built.
        m_engine->TimerZilSuresi().stop();
        m_amplifier->stopLinkProblemTimer();
        rebuildWorkList();
        m_engine->DurumKontrol();
    }
    // Runs in every case, so the grid ends on the day the user was editing, as it now stands in
    // the database.
    cmdGun_Click(edited);
}

frmOzelZil& frmListe::specialBellWindow()
{
    // The window is created at the first request and then reused, so its signals are connected
    // once. m_picker, m_appearance, m_engine and m_playerControl must exist by then.
    if (m_ozelZil)
        return *m_ozelZil;
    m_ozelZil = new frmOzelZil(*m_picker, m_services.messages, m_services.log, this);
    // The window has this form as its parent; the flag keeps it a top-level window instead of a
    // widget drawn inside the form.
    m_ozelZil->setWindowFlag(Qt::Window);
    m_appearance->follow(m_ozelZil);
    connect(m_ozelZil, &frmOzelZil::playRequested, m_engine.get(), &BellEngine::SimdiCal);
    connect(m_ozelZil, &frmOzelZil::stopRequested, m_engine.get(), &BellEngine::cmdDurdurMediaPlayer);
    connect(m_ozelZil, &frmOzelZil::levelMoved, m_playerControl.get(), &PlayerControl::SesSeviye);
    connect(m_ozelZil, &frmOzelZil::saveRequested, this, &frmListe::saveSpecialBellOfCell);
    connect(m_ozelZil, &frmOzelZil::resetRequested, this, &frmListe::resetSpecialBellsOf);
    return *m_ozelZil;
}

void frmListe::openSpecialBell(const TimeCell& cell)
{
    // The power-off minute has no special bell.
    if (cell.row < 0 || cell.row >= kSlotCount - 1)
        return;
    const QString& tag = m_state.shownModels().day.rows[static_cast<size_t>(cell.row)].tag(cell.kind);
    // The day and the row condition are remembered because the window stays open while the user
    // may move to another day or profile. specialBellCellShown compares them before anything is
    // saved or reset.
    m_specialBellDay = m_shownDay;
    m_specialBellRows = workingRows();
    // The window counts rows from 1 and the grid from 0: grid row 2 opens as row 3 and comes back
    // as 3 in saveSpecialBellOfCell.
    specialBellWindow().openFor(cell.row + 1, cell.kind, m_dersSaatleri->timeCell(cell)->displayText(), tag);
}

bool frmListe::specialBellCellShown() const
{
    // The first test matters when both day fields are negative: they would be equal although no
    // day is shown.
    return m_shownDay >= 0 && m_shownDay == m_specialBellDay && workingRows() == m_specialBellRows;
}

void frmListe::closeSpecialBellOfAnotherDay()
{
    if (m_ozelZil && m_ozelZil->isVisible() && !specialBellCellShown()) {
        m_services.log.write(QStringLiteral("special-bell window closed: its day is no longer shown"));
        m_ozelZil->dismiss();
    }
}

// Unlike BugunuYenile this reloads nothing: callers pass true only when the shown day is today and
// its model already carries the new tags. Calling it with another day in the model would build the
// work list from that day.
void frmListe::afterSpecialBellChange(bool todayWritten)
{
    if (todayWritten && !m_state.DuzenAyarModu) {
        rebuildWorkList();
        m_engine->DurumKontrol();
    }
}

void frmListe::saveSpecialBellOfCell(int row, BellCell kind, const QString& tag, bool enabled)
{
    // row starts at 1 here and must stay below kSlotCount, which matches the rows openSpecialBell
    // lets through. Model and grid are reached with row - 1.
    if (!specialBellCellShown() || row < 1 || row >= kSlotCount)
        return;
    const QString profile = m_state.workingProfile();
    // The grid keeps a disabled tag (its files and levels); the database holds a special bell only.
    if (!saveSpecialBell(
            m_services.db, profile, dayCodes()[m_shownDay], row, kind, enabled ? tag : QStringLiteral(""))) {
        m_services.log.write(QStringLiteral("special bell not saved: %1").arg(m_services.db.lastError()));
        m_services.messages.Mesaj(
            QStringLiteral("Özel zil ayarı kaydedilemedi."), 16, QStringLiteral("Hata"));
        m_ozelZil->saved(false);
        return;
    }
    // Model and grid change only after the database has accepted the tag, so a failed save leaves
    // both as they were. This must also come before afterSpecialBellChange, which builds the work
    // list from the model.
    m_state.shownModels().day.rows[static_cast<size_t>(row - 1)].tag(kind) = tag;
    m_dersSaatleri->setCellTag({ row - 1, kind }, tag);
    m_services.log.write(
        QStringLiteral("special bell of %1 row %2 saved").arg(GunAdi(m_shownDay + 1)).arg(row));
    afterSpecialBellChange(m_shownDay == todayIndex());
    m_ozelZil->saved(true);
    m_services.messages.Mesaj(
        QStringLiteral("Özel zil ayarı kaydedilmiştir"), 64, QStringLiteral("Kayıt Başarılı"));
}

void frmListe::resetSpecialBellsOf(frmOzelZil::Reset scope)
{
    if (!specialBellCellShown())
        return;
    // Index 0 stands for the weekday group and 5 for the weekend group; a reset of one day takes
    // the day in the grid. The indexes are then turned into the day codes the database uses.
    const QList<int> days = scope == frmOzelZil::Reset::Day ? QList<int> { m_shownDay }
        : scope == frmOzelZil::Reset::Weekdays              ? dayGroup(0)
                                                            : dayGroup(5);
    QStringList codes;
    for (int day : days)
        codes << dayCodes()[day];
    if (!resetSpecialBells(m_services.db, m_state.workingProfile(), codes)) {
        m_services.log.write(QStringLiteral("special bells not reset: %1").arg(m_services.db.lastError()));
        m_services.messages.Mesaj(
            QStringLiteral("Özel zil ayarları silinemedi."), 16, QStringLiteral("Hata"));
        return;
    }
    m_services.log.write(QStringLiteral("special bells reset: %1").arg(codes.join(u',')));
    // The grid follows when it shows a day that was reset; the weekend reset leaves its bells disabled there.
    if (days.contains(m_shownDay)) {
        DayTimetable& day = m_state.shownModels().day;
        clearSpecialBellTags(day, scope == frmOzelZil::Reset::Weekend);
        // Only the tags are handed to the grid, cell by cell, instead of setting the whole day
        // again, which would replace times typed but not yet saved.
        for (int row = 0; row < kSlotCount; ++row) {
            for (BellCell kind : kBellCells)
                m_dersSaatleri->setCellTag({ row, kind }, day.rows[static_cast<size_t>(row)].tag(kind));
        }
        afterSpecialBellChange(m_shownDay == todayIndex());
    }
    m_services.messages.Mesaj(
        QStringLiteral("Özel Zil Ayarları Kaydedildi."), 64, QStringLiteral("Kayıt Tamamlandı"));
}

// Printing and exporting share the group check and the report; print only chooses the output at
// the end.
void frmListe::ExcelHazirla(bool print)
{
    const ReportGroups groups { m_dersSaatleri->reportWeekdays(), m_dersSaatleri->reportWeekend() };
    if (!groups.any()) {
        m_services.messages.Mesaj(QString::fromUtf8(kNoGroupTicked), 16, QStringLiteral("UYARI"));
        return;
    }
    // The profile being edited, else the one shown: the times of the stored grid, not of unsaved cells.
    const QString profile = m_state.workingProfile();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<TimetableReport> report = readTimetableReport(m_services.db, workingRows(), groups);
    QApplication::restoreOverrideCursor();
    if (!report) {
        m_services.log.write(
            QStringLiteral("timetable report of '%1' not read: %2").arg(profile, m_services.db.lastError()));
        m_services.messages.Mesaj(QString::fromUtf8(kReportNotRead), 16, QStringLiteral("Hata"));
        return;
    }
    if (print) {
        QPrinter printer(QPrinter::HighResolution);
        prepareTimetablePrinter(printer);
        // The printer is prepared before the dialog, so the dialog starts from those settings. A
        // false result ends the job without a message.
        if (!m_dialogs->setUpPrinter(this, printer))
            return;
        // When the output goes to a file, Qt gives a file name, and the log then names that file
        // instead of the printer.
        const QString where
            = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool printed = tryTwice([&] { return printTimetable(printer, *report); });
        QApplication::restoreOverrideCursor();
        if (!printed) {
            m_services.log.write(QStringLiteral("timetable report of '%1' not printed on '%2', tried twice")
                                     .arg(profile, where));
            m_services.messages.Mesaj(QString::fromUtf8(kReportNotPrinted), 16, QStringLiteral("Hata"));
            return;
        }
        m_services.log.write(QStringLiteral("timetable report of '%1' printed on '%2': %3 sheets, %4 copies")
                                 .arg(profile, where)
                                 .arg(report->sheets.size())
                                 .arg(printer.copyCount()));
        return;
    }
    QString path
        = m_dialogs->saveFile(this, QString(), QDir(reportFolder()).filePath(QStringLiteral("Ders Saatleri")),
            QStringLiteral("Excel Dosyası (*.xlsx)"));
    if (path.isEmpty())
        return;
    // Letter case is ignored: "plan.XLSX" stays as it is, "plan" becomes "plan.xlsx" and
    // "plan.xls" becomes "plan.xls.xlsx".
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QLatin1String(".xlsx");
    // Declared outside the step so that the text is still there after the second try, for both the
    // log and the message.
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = tryTwice([&] { return writeTimetableXlsx(*report, path, &error); });
    QApplication::restoreOverrideCursor();
    if (!saved) {
        m_services.log.write(
            QStringLiteral("timetable report of '%1' not exported, tried twice: %2").arg(profile, error));
        m_services.messages.Mesaj(QString::fromUtf8(kReportNotSaved).arg(error), 16, QStringLiteral("Hata"));
        return;
    }
    m_services.log.write(QStringLiteral("timetable report of '%1' exported to %2: %3 sheets")
                             .arg(profile, path)
                             .arg(report->sheets.size()));
}

} // namespace tanvolet
