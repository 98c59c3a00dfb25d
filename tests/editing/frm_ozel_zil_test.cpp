/*
 * Drives the special bell window on its own, with scripted dialogs and message answers, and checks
 * what it shows and which signals it sends. openFor gives the window a cell (row, bell kind, time
 * and tag); after that the tests work the controls and read the outcome from shown(), events or
 * resets. A tag is eight fields split by |: on flag, file, level and index into the duration list
 * for the bell, then the same four for its announcement. Saves and resets leave the window as
 * signals, and saved() carries the answer back in.
 */
#include "bell/editing/frm_ozel_zil.h"
#include "bell/editing/sound_file_picker.h"
#include "bell/windows/accessible_names.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// The window alone, with what it asks for answered from scripts and what it asks of the main window recorded
// in order.
struct SpecialBellWindow
{
    // The order of the members down to window matters: log is built from clock, picker from
    // settings and dialogs, and window from picker, messages and log. Members are built from top
    // to bottom, so a window placed higher would be handed objects that do not exist yet.
    ManualClock clock { QDateTime(QDate(2026, 12, 16), QTime(9, 15)) };
    MemoryEventLog log { clock };
    MemorySettingsStore settings;
    ScriptedDialogs dialogs;
    ScriptedMessageService messages;
    SoundFilePicker picker { settings, dialogs };
    frmOzelZil window { picker, messages, log };
    // Stops, plays, level moves and saves share this one list, so a test can check their order
    // across different signals. Resets are kept apart, in resets.
    QStringList events;
    QList<frmOzelZil::Reset> resets;

    SpecialBellWindow()
    {
        QObject::connect(&window, &frmOzelZil::stopRequested, [this] { events.append("stop"); });
        QObject::connect(
            &window, &frmOzelZil::playRequested, [this](int level, const QString& d, const QString& p) {
                // Both strings go in with a single arg call, so a percent sign in one cannot be
                // taken for the place marker of the other.
                events.append(QString("play %1 %2 %3").arg(level).arg(d, p));
            });
        QObject::connect(&window, &frmOzelZil::levelMoved,
            [this](int level) { events.append(QString("level %1").arg(level)); });
        QObject::connect(
            &window, &frmOzelZil::saveRequested, [this](int row, BellCell kind, const QString& tag, bool on) {
                // The kind is written as its column, so BellCell::Teacher reads OGRETMEN, and the
                // last figure is the on flag: "save 7 OGRETMEN 1||7|0|1||7|0 1".
                events.append(
                    QString("save %1 %2 %3 %4").arg(row).arg(specialBellColumn(kind), tag).arg(int(on)));
            });
        QObject::connect(
            &window, &frmOzelZil::resetRequested, [this](frmOzelZil::Reset scope) { resets.append(scope); });
    }
    template <typename T> T* child(const char* name) const
    {
        // findChild gives null for an unknown name and also for a name that belongs to another
        // type. Throwing ends the test with the name in the message, where a null would crash in
        // the caller.
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(std::string("no child ") + name);
        return found;
    }
    // A disabled button ignores the click, so a test that expects a signal must first bring the
    // window into a state that enables the button.
    void click(const char* name) const { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }
    // What the window shows of the special bell and its announcement.
    QStringList shown() const
    {
        const auto box = [](const QCheckBox* b) { return b->isChecked() ? QString("x") : QString("-"); };
        const auto button = [](const QPushButton* b) { return b->text() + (b->isEnabled() ? "" : "(off)"); };
        // Seven entries for the bell and then the same seven for the announcement: tick, file,
        // level, duration, choose, play and stop button. The expected lists below are compared
        // entry by entry, so a change here has to be made in each of them.
        return { box(child<QCheckBox>("chkOzelZil")), child<QLineEdit>("txtOzelZil")->text(),
            QString::number(child<QSlider>("SesOzelZil")->value()),
            child<QComboBox>("cmbOzelCalSuresi")->currentText(),
            button(child<QPushButton>("cmdOzelZilDegistir")), button(child<QPushButton>("cmdOzelZilCal")),
            button(child<QPushButton>("cmdDurdurMediaPlayer")), box(child<QCheckBox>("chkAnons")),
            child<QLineEdit>("txtAnons")->text(), QString::number(child<QSlider>("SesAnons")->value()),
            child<QComboBox>("cmbAnons")->currentText(), button(child<QPushButton>("cmdSecAnons")),
            button(child<QPushButton>("cmdCalAnons")), button(child<QPushButton>("cmdDurdurAnons")) };
    }
};

// The apostrophe, the space and the Turkish letters have to pass through the tag and the text box
// unchanged.
const QString kBell = "/okul/Ziller/Öğretmen'in Zili.mp3";
const QString kAnnouncement = "/okul/Anonslar/teneffüs.wav";

} // namespace

TEST(frmOzelZil, HoldsTheGivenControlsAndNamesEachForScreenReaders)
{
    SpecialBellWindow w;
    EXPECT_EQ(w.window.windowTitle(), "Özel Zil Ayarları");
    EXPECT_TRUE(w.window.isWindow());
    // The last index of each list matters to the tags below: index 25 is 3600 here, and index 15
    // is 50 in the announcement's list.
    EXPECT_EQ(w.child<QComboBox>("cmbOzelCalSuresi")->count(), 26);
    EXPECT_EQ(w.child<QComboBox>("cmbOzelCalSuresi")->itemText(25), "3600");
    EXPECT_EQ(w.child<QComboBox>("cmbAnons")->count(), 16);
    EXPECT_EQ(w.child<QComboBox>("cmbAnons")->itemText(15), "50");
    EXPECT_TRUE(controlsWithoutAccessibleName(&w.window).isEmpty())
        << controlsWithoutAccessibleName(&w.window).join(", ").toStdString();
    QStringList names;
    for (const QWidget* control : w.window.findChildren<QWidget*>())
        if (!control->accessibleName().isEmpty())
            names.append(control->accessibleName());
    // A set drops duplicates, so two controls with the same name make it smaller than the list. A
    // screen reader could not tell such controls apart.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size())
        << names.join(", ").toStdString();
    EXPECT_EQ(w.child<QSlider>("SesOzelZil")->accessibleName(), "Özel Zil Ses Seviyesi");
    EXPECT_EQ(w.child<QPushButton>("cmdCalAnons")->accessibleName(), "Özel Zil Anonsunu Çal");
    EXPECT_TRUE(
        w.child<QLabel>("lblOzelZilAciklama")->text().contains("\"Bu Saat İçin Özel Zili Etkinleştir\""));
}

TEST(frmOzelZil, OpensForACellAndIsRetargetedByTheNext)
{
    // One window serves all the cases in turn, so their order is part of the test: the second case
    // only shows that old values are cleared because the first one filled them in.
    SpecialBellWindow w;
    // The level and the list index come from the tag: in the disabled bell, index 12 picks "20"
    // and index 15 picks "50". The announcement's list ends at 15, so the 16 in the first case
    // lies past the end and shows "Orjinal", as index 0 does.
    const struct
    {
        const char* what;
        int row;
        BellCell kind;
        QString time;
        QString tag;
        QString caption;
        QString heading;
        QStringList shown;
    } cases[] = {
        { "teacher bell of an hour with an announcement of the whole file", 3, BellCell::Teacher, "08:40",
            "1|" + kBell + "|9|25|1|" + kAnnouncement + "|4|16", "3. Öğretmen Zili",
            "08:40 saatindeki 3. Öğretmen Zilini Ayarlıyorsunuz",
            { "x", kBell, "9", "3600", "Değiştir", "Çal", "Durdur", "x", kAnnouncement, "4", "Orjinal",
                "Değiştir", "Çal", "Durdur" } },
        // A cell without a tag right after a ticked one: nothing of the bell shown before is left to save,
        // its levels neither.
        { "exit bell without a tag after a ticked teacher bell", 4, BellCell::Exit, "09:30", "",
            "4. Çıkış Zili", "09:30 saatindeki 4. Çıkış Zilini Ayarlıyorsunuz",
            { "-", "", "7", "Orjinal", "Seç", "Çal(off)", "Durdur(off)", "-", "", "7", "Orjinal", "Seç",
                "Çal(off)", "Durdur(off)" } },
        // A disabled bell keeps its levels and lists; its files are not shown.
        { "disabled exit bell", 12, BellCell::Exit, "15:10",
            "0|" + kBell + "|3|12|0|" + kAnnouncement + "|2|15", "12. Çıkış Zili",
            "15:10 saatindeki 12. Çıkış Zilini Ayarlıyorsunuz",
            { "-", "", "3", "20", "Seç", "Çal(off)", "Durdur(off)", "-", "", "2", "50", "Seç", "Çal(off)",
                "Durdur(off)" } },
        // No tag: what a fresh window shows.
        { "student bell without a tag", 23, BellCell::Student, "16:30", "", "23. Öğrenci Zili",
            "16:30 saatindeki 23. Öğrenci Zilini Ayarlıyorsunuz",
            { "-", "", "7", "Orjinal", "Seç", "Çal(off)", "Durdur(off)", "-", "", "7", "Orjinal", "Seç",
                "Çal(off)", "Durdur(off)" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w.window.openFor(c.row, c.kind, c.time, c.tag);
        EXPECT_TRUE(w.window.isVisible());
        EXPECT_EQ(w.window.row(), c.row);
        EXPECT_EQ(w.window.kind(), c.kind);
        EXPECT_EQ(w.window.windowTitle(), c.caption);
        EXPECT_EQ(w.child<QLabel>("lblOzelZilBaslik")->text(), c.heading);
        EXPECT_EQ(w.shown(), c.shown);
    }
    // Showing a stored level moves no sound.
    EXPECT_TRUE(w.events.isEmpty()) << w.events.join(", ").toStdString();
}

TEST(frmOzelZil, ABrokenTagIsShownAsNoSpecialBellAndLogged)
{
    // Three ways to break a tag of eight fields: a word where the level's number belongs, seven
    // fields, and nine fields.
    for (const QString& broken : { QString("1|/a.wav|yedi|3|0||7|0"), QString("1|/a.wav|7|3|0||7"),
             QString("1|/a.wav|7|3|0||7|0|0") }) {
        SCOPED_TRACE(broken.toStdString());
        SpecialBellWindow w;
        w.window.openFor(5, BellCell::Student, "11:00", "1|" + kBell + "|9|25|1|" + kAnnouncement + "|4|3");
        w.window.openFor(6, BellCell::Student, "11:40", broken);
        // Not the bell of the cell shown before: Kaydet would give it to this cell.
        EXPECT_EQ(w.shown(),
            QStringList({ "-", "", "7", "Orjinal", "Seç", "Çal(off)", "Durdur(off)", "-", "", "7", "Orjinal",
                "Seç", "Çal(off)", "Durdur(off)" }));
        EXPECT_TRUE(w.log.contains(broken)) << w.log.lines.join('\n').toStdString();
    }
}

// The link between the boxes works in two directions: ticking the announcement ticks the bell, and
// clearing the bell clears the announcement. Clearing the announcement leaves the bell alone.
TEST(frmOzelZil, AnnouncementNeedsTheSpecialBell)
{
    SpecialBellWindow w;
    w.window.openFor(2, BellCell::Teacher, "09:30", "");
    auto* bell = w.child<QCheckBox>("chkOzelZil");
    auto* announce = w.child<QCheckBox>("chkAnons");
    announce->click();
    EXPECT_TRUE(bell->isChecked() && announce->isChecked());
    announce->click();
    EXPECT_TRUE(bell->isChecked());
    EXPECT_FALSE(announce->isChecked());
    announce->click();
    bell->click();
    EXPECT_FALSE(bell->isChecked() || announce->isChecked());
    // Ticking the bell again does not bring back the announcement that was cleared with it.
    bell->click();
    EXPECT_FALSE(announce->isChecked());
}

TEST(frmOzelZil, PickersTryButtonsAndTheLiveLevel)
{
    SpecialBellWindow w;
    w.window.openFor(4, BellCell::Exit, "12:00", "");
    // Each click on a choose button uses up the next answer, so these four belong to the four
    // picks below in this order. The empty one stands for a cancelled dialog, and the third holds
    // the character that separates the fields of a tag.
    w.dialogs.files = { kBell, "", "/okul/a|b.wav", kAnnouncement };
    w.click("cmdOzelZilDegistir");
    w.click("cmdOzelZilDegistir"); // cancelled
    w.click("cmdSecAnons"); // refused
    ASSERT_EQ(w.messages.shown.size(), 1);
    EXPECT_EQ(w.messages.shown[0].text, "Seçtiğiniz ses dosyasının adı | karakteri içermemelidir!");
    EXPECT_EQ(w.messages.shown[0].style, 48);
    EXPECT_EQ(w.messages.shown[0].title, "Uyarı");
    // A refused file leaves the box as it was, here empty, and so the play button stays off.
    EXPECT_EQ(w.child<QLineEdit>("txtAnons")->text(), "");
    EXPECT_FALSE(w.child<QPushButton>("cmdCalAnons")->isEnabled());
    w.click("cmdSecAnons");
    // Only the special bell's picker remembers its folder; both start there.
    EXPECT_EQ(w.picker.folderFor("OzelZil"), "/okul/Ziller/");
    EXPECT_EQ(w.dialogs.foldersAsked.last(), "/okul/Ziller/");

    w.child<QComboBox>("cmbOzelCalSuresi")->setCurrentText("90");
    w.child<QSlider>("SesOzelZil")->setValue(4);
    w.child<QSlider>("SesAnons")->setValue(2);
    w.click("cmdOzelZilCal");
    w.click("cmdDurdurMediaPlayer");
    w.click("cmdCalAnons");
    w.click("cmdDurdurAnons");
    // The exact list also shows what sends nothing: picking a file, choosing a duration, and
    // moving the announcement's slider. Its level 2 is only read when its play button is pressed,
    // while the bell's slider reports "level 4" at once.
    EXPECT_EQ(w.events,
        QStringList({ "level 4", "play 4 90 " + kBell, "stop", "play 2 Orjinal " + kAnnouncement, "stop" }));
    // The label changes from "Seç" once a file is chosen.
    EXPECT_EQ(w.child<QPushButton>("cmdOzelZilDegistir")->text(), "Değiştir");
    EXPECT_EQ(w.child<QPushButton>("cmdSecAnons")->text(), "Değiştir");
}

TEST(frmOzelZil, KaydetStopsThenHandsTheCellsTagOverAndKapatStopsAndCloses)
{
    const struct
    {
        const char* what;
        QString tag; // opened with
        const char* click; // then clicked, if any
        QString saved;
    } cases[] = {
        { "unchanged, an hour long", "1|" + kBell + "|9|25|1|" + kAnnouncement + "|4|3", nullptr,
            "save 7 OGRETMEN 1|" + kBell + "|9|25|1|" + kAnnouncement + "|4|3 1" },
        { "cleared: the grid keeps it disabled", "1|" + kBell + "|9|25|1|" + kAnnouncement + "|4|3",
            "chkOzelZil", "save 7 OGRETMEN 0|" + kBell + "|9|25|0|" + kAnnouncement + "|4|3 0" },
        { "ticked from no tag", "", "chkAnons", "save 7 OGRETMEN 1||7|0|1||7|0 1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SpecialBellWindow w;
        // Opening another cell first makes sure that the save below names row 7 and OGRETMEN, not
        // the cell the window was first opened for.
        w.window.openFor(1, BellCell::Student, "08:00", "");
        w.window.openFor(7, BellCell::Teacher, "13:10", c.tag);
        if (c.click)
            w.child<QCheckBox>(c.click)->click();
        w.click("cmdKaydet");
        // The stop has to come before the save. The cleared case keeps files, levels and indexes
        // and turns only the two on flags to 0; ticking the announcement without a tag gives empty
        // files, level 7 and index 0, with both flags 1.
        EXPECT_EQ(w.events, QStringList({ "stop", c.saved }));
        EXPECT_TRUE(w.window.isVisible());
        w.window.saved(false);
        EXPECT_TRUE(w.log.contains("not saved"));
        w.click("cmdKapat");
        // The event before this click was the save, so this stop can only come from the closing
        // button.
        EXPECT_EQ(w.events.last(), "stop");
        EXPECT_FALSE(w.window.isVisible());
    }
}

TEST(frmOzelZil, ResetsAskFirstAndGoOnOnlyOnYes)
{
    const struct
    {
        const char* button;
        frmOzelZil::Reset scope;
        QString question;
    } cases[] = {
        { "cmdBugunSifirla", frmOzelZil::Reset::Day,
            "Bu işlem bugüne ait tüm özel zil ayarlarını iptal edecektir.\nDevam etmek istediğinizden emin "
            "misiniz?" },
        { "cmdHaftaIciOzelZilHepsiniSifirla", frmOzelZil::Reset::Weekdays,
            "Bu işlem hafta içi tüm günlerdeki özel zil ayarlarını iptal edecektir.\nDevam etmek "
            "istediğinizden emin "
            "misiniz?" },
        { "cmdHaftaSonuOzelZilHepsiniSifirla", frmOzelZil::Reset::Weekend,
            "Bu işlem hafta sonu tüm günlerdeki özel zil ayarlarını iptal edecektir.\nDevam etmek "
            "istediğinizden emin "
            "misiniz?" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        SpecialBellWindow w;
        w.window.openFor(3, BellCell::Exit, "10:00", "");
        // The first click is answered with no and the second with yes, so each case goes through
        // both branches with the same button.
        w.messages.answers = { MesajHayir, MesajEvet };
        w.click(c.button);
        EXPECT_TRUE(w.resets.isEmpty());
        w.click(c.button);
        // Exactly one entry: the refused click added none and the confirmed one added its own
        // scope.
        EXPECT_EQ(w.resets, QList<frmOzelZil::Reset> { c.scope });
        ASSERT_EQ(w.messages.shown.size(), 2);
        for (const auto& shown : w.messages.shown) {
            EXPECT_EQ(shown.text, c.question);
            EXPECT_EQ(shown.style, 292);
            EXPECT_EQ(shown.title, "ONAY");
        }
    }
}
