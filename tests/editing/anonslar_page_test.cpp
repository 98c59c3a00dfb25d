/*
 * Drives the announcements page through its named controls with mouse clicks and key strokes, then
 * compares the list, the file box, the signals and the messages with what is expected. A load
 * fills the list silently, a click on an entry copies it into the controls, adding appends a row
 * built from the controls, and deleting asks first. Playing, stopping, saving and recording are
 * only asked for by signals. The last test uses the whole main window and moves its clock, to see
 * that a deletion leaves the rest of the day's work list at its own times.
 */
#include "bell/editing/anonslar_page.h"
#include "bell/editing/sound_file_picker.h"
#include "bell/windows/accessible_names.h"
#include "common/platform/manual_clock.h"
#include "common/platform/settings_store.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"
#include "tests/support/scripted_message_service.h"
#include "tests/support/test_database.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// A fixed day lets the tests pick dates in 2027 and tell a date box that was set back to today
// from one that was left alone.
const QDate kToday(2026, 12, 16);
const QString kAmplifierOn = QString::fromUtf8(kAmplifierOnCommand);
const QString kAmplifierOff = QString::fromUtf8(kAmplifierOffCommand);
const QString kQuestion = "Bu anonsu silmek istediğinizden emin misiniz?";

// The page on its own, as the main window holds it, with three entries loaded.
struct PageFixture
{
    TestDataFolder folder { false };
    MemorySettingsStore settings;
    ScriptedDialogs dialogs;
    SoundFilePicker picker { settings, dialogs };
    ScriptedMessageService messages;
    ManualClock clock { QDateTime(kToday, QTime(9, 15, 30)) };
    // The page is built from the members above it, so they must stay declared first. They are then
    // also destroyed after it.
    AnonslarPage page { picker, messages, clock, folder.path() };
    // The spies exist before the constructor body loads the list, so a count of zero in a test
    // covers that load too.
    QSignalSpy edits { &page, &AnonslarPage::listEdited };
    QSignalSpy levels { &page, &AnonslarPage::levelMoved };
    // A daily entry has "-" as its key and a weekly one the name of its day. The rows hold both
    // amplifier commands and a path with an apostrophe and Turkish letters, so that a change to
    // either kind of text shows up.
    const QList<AnnouncementRow> loaded = {
        { "-", "08:00", "Günlük", "5", kAmplifierOn },
        { "Cuma", "12:40", "Haftalık", "9", "/okul/Öğle'nin Anonsu.mp3" },
        { "-", "16:30", "Günlük", "3", kAmplifierOff },
    };

    PageFixture()
    {
        // Loading and showing come before any test body. The mouse clicks need a page that is laid
        // out at its real size.
        page.showAnnouncements(loaded, true);
        page.resize(690, 470);
        page.show();
    }
    template <typename T> T* child(const QString& name) const
    {
        // A missing control throws with its name, which ends the one test with a readable reason
        // instead of a null pointer being used later.
        T* found = page.findChild<T*>(name);
        if (!found)
            throw std::runtime_error(("no child " + name).toStdString());
        return found;
    }
    void click(const QString& button) const { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    void clickEntry(int index) const
    {
        auto* list = child<QTreeWidget>("ListViewAnons");
        QTreeWidgetItem* item = list->topLevelItem(index);
        if (!item)
            throw std::runtime_error("no entry");
        // Item rectangles are in the viewport's coordinates, so the click goes to the viewport and
        // not to the tree widget around it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
    QString fileText() const { return child<QComboBox>("txtAnons")->currentText(); }
    QString pickerCaption() const { return child<QPushButton>("cmdAnons")->text(); }
    bool playable() const
    {
        // Play and stop are expected to be enabled and disabled together, so both must be on for a
        // true answer.
        return child<QPushButton>("cmdAnonsCal")->isEnabled()
            && child<QPushButton>("cmdDurdurMediaPlayer")->isEnabled();
    }
};

QStringList texts(const QList<AnnouncementRow>& rows)
{
    // Each row becomes one string such as "-|08:00|Günlük|5|..." so that lists compare in one step
    // and a failure prints whole rows. The order of the fields is the order of the list's columns.
    QStringList out;
    for (const AnnouncementRow& row : rows)
        out << QStringList { row.TARIH, row.SAAT, row.SUREC, row.SEVIYE, row.SES_DOSYASI }.join(u'|');
    return out;
}

} // namespace

TEST(AnonslarPage, ShowsALoadWithItsControlsNamedAndFitsItsPage)
{
    PageFixture f;
    auto* list = f.child<QTreeWidget>("ListViewAnons");
    auto* header = list->headerItem();
    EXPECT_EQ(
        (QStringList { header->text(0), header->text(1), header->text(2), header->text(3), header->text(4) }),
        (QStringList { "Tarih", "Saat", "Süreç", "Seviye", "Ses Dosyası" }));
    EXPECT_FALSE(list->rootIsDecorated());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list->topLevelItem(1)->text(4), "/okul/Öğle'nin Anonsu.mp3");
    // What is read back must equal what was loaded, field by field, since a load and a read
    // without an edit between them may not alter an entry.
    EXPECT_EQ(texts(f.page.announcementsShown()), texts(f.loaded));
    EXPECT_TRUE(f.page.enabledShown());
    EXPECT_TRUE(f.child<QCheckBox>("chkAnons")->isChecked());

    auto* kinds = f.child<QComboBox>("cmbAnonsSurec");
    EXPECT_FALSE(kinds->isEditable());
    QStringList kindTexts;
    for (int i = 0; i < kinds->count(); ++i)
        kindTexts << kinds->itemText(i);
    EXPECT_EQ(kindTexts, (QStringList { "Bir Kez", "Günlük", "Haftalık", "Aylık" }));
    auto* file = f.child<QComboBox>("txtAnons");
    EXPECT_TRUE(file->isEditable());
    // The amplifier commands stand first in the box, on at index 0 and off at index 1. The next
    // test chooses the first of them by its index.
    EXPECT_EQ((QStringList { file->itemText(0), file->itemText(1) }),
        (QStringList { kAmplifierOn, kAmplifierOff }));
    EXPECT_EQ(f.fileText(), "");
    EXPECT_EQ(f.child<QDateEdit>("TarihAnons")->displayFormat(), "dd.MM.yyyy");
    EXPECT_TRUE(f.child<QDateEdit>("TarihAnons")->calendarPopup());
    EXPECT_EQ(f.child<QDateEdit>("TarihAnons")->date(), kToday);
    // The clock stands at 09:15:30, and the box holds hours and minutes only.
    EXPECT_EQ(f.child<QLineEdit>("SaatAnons")->text(), "09:15");
    auto* level = f.child<QSlider>("SesAnons");
    EXPECT_EQ(std::pair(level->minimum(), level->maximum()), std::pair(0, 10));
    EXPECT_EQ(level->toolTip(), "Anons İçin Ses Seviyesi");
    // Nothing has been clicked yet, so there is no entry that a delete could mean.
    EXPECT_FALSE(f.child<QPushButton>("cmdAnonsSil")->isEnabled());

    EXPECT_EQ(controlsWithoutAccessibleName(&f.page), QStringList());
    EXPECT_EQ(f.child<QComboBox>("txtAnons")->accessibleName(), "Ses Dosyası");
    EXPECT_EQ(level->accessibleName(), "Anons İçin Ses Seviyesi");
    // The page's smallest size has to fit the 690 by 470 that the fixture gives it. A longer
    // caption or a wider control that pushes the hint past this fails here.
    EXPECT_LE(f.page.minimumSizeHint().width(), 690);
    EXPECT_LE(f.page.minimumSizeHint().height(), 470);

    // A load shows no level of its own: nothing the player does changes.
    EXPECT_EQ(f.levels.size(), 0);
    EXPECT_EQ(f.edits.size(), 0);
}

TEST(AnonslarPage, PickerCaptionAndPlayButtonsFollowTheFileBox)
{
    PageFixture f;
    EXPECT_EQ(f.pickerCaption(), "Seç");
    EXPECT_FALSE(f.playable());
    auto* file = f.child<QComboBox>("txtAnons");
    // The empty steps between the filled ones make the caption and the buttons change in both
    // directions, for a path as well as for a command.
    const struct
    {
        QString text;
        bool holds;
    } steps[] = { { "/okul/a.wav", true }, { "", false }, { kAmplifierOff, true }, { "", false } };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text.toStdString());
        file->setEditText(step.text);
        EXPECT_EQ(f.pickerCaption(), step.holds ? "Değiştir" : "Seç");
        EXPECT_EQ(f.playable(), step.holds);
    }
    // A command chosen from the box's list, and a recording's file.
    file->setCurrentIndex(0);
    EXPECT_EQ(f.fileText(), kAmplifierOn);
    EXPECT_TRUE(f.playable());
    // A file set by the page's own method must update the caption just as typed text does.
    f.page.setAnnouncementFile("/kayıt/anons 1.wav");
    EXPECT_EQ(f.fileText(), "/kayıt/anons 1.wav");
    EXPECT_EQ(f.pickerCaption(), "Değiştir");
}

TEST(AnonslarPage, AddAppendsTheEntryOfTheControlsAndEmptiesTheFileBox)
{
    PageFixture f;
    f.click("cmdAnonsEkle"); // nothing to add
    EXPECT_EQ(texts(f.page.announcementsShown()), texts(f.loaded));
    EXPECT_EQ(f.edits.size(), 0);

    f.child<QDateEdit>("TarihAnons")->setDate(QDate(2027, 3, 15));
    f.child<QLineEdit>("SaatAnons")->setText("10:05");
    f.child<QSlider>("SesAnons")->setValue(2);
    const struct
    {
        const char* kind;
        const char* key;
    } kinds[] = { { "Aylık", "15. Günü" }, { "Haftalık", "Pazartesi" }, { "Bir Kez", "15.03.2027" } };
    QStringList expected = texts(f.loaded);
    // 15 March 2027 is a Monday, so the one date gives three keys: "15. Günü" for monthly,
    // "Pazartesi" for weekly and the full date for once.
    for (const auto& k : kinds) {
        f.child<QComboBox>("cmbAnonsSurec")->setCurrentText(QString::fromUtf8(k.kind));
        // The file has to be set again in each round because adding empties the box. The date,
        // time and level are set once before the loop and must survive each add.
        f.page.setAnnouncementFile("/okul/Müdür'ün Anonsu.wav");
        f.click("cmdAnonsEkle");
        expected << QString("%1|10:05|%2|2|/okul/Müdür'ün Anonsu.wav").arg(QString::fromUtf8(k.key), k.kind);
        EXPECT_EQ(f.fileText(), "");
        EXPECT_EQ(f.pickerCaption(), "Seç");
    }
    EXPECT_EQ(texts(f.page.announcementsShown()), expected);
    // One signal for each entry added; the first press with an empty file box sent none.
    EXPECT_EQ(f.edits.size(), 3);
}

TEST(AnonslarPage, TheTimeBoxTakesFourDigitsOrAColonAndRefusesATimeItCannotRead)
{
    const struct
    {
        const char* typed; // after selecting the whole box, as a person does
        const char* stored; // empty: refused with the message
    } cases[] = {
        { "1626", "16:26" },
        { "16:26", "16:26" },
        { "0705", "07:05" },
        { "2599", "" },
        { "11", "" },
        { "1", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        PageFixture f;
        auto* box = f.child<QLineEdit>("SaatAnons");
        box->setFocus();
        // The box already shows 09:15, so the whole text is selected first and the typed keys
        // replace it instead of landing among the old digits.
        box->selectAll();
        QTest::keyClicks(box, c.typed);
        // With a file in place, the time is the one thing left that can make the add fail. An
        // empty file box would stop it without a message, as the add test shows.
        f.page.setAnnouncementFile("/okul/zil.wav");
        f.click("cmdAnonsEkle");
        const QStringList shown = texts(f.page.announcementsShown());
        // 2599 has an hour past 23, and "11" and "1" are too short to be a time. A refusal leaves
        // the list alone and keeps the file in its box, so that the user has only the time to
        // correct.
        if (QString(c.stored).isEmpty()) {
            EXPECT_EQ(shown, texts(f.loaded));
            ASSERT_EQ(f.messages.shown.size(), 1);
            EXPECT_EQ(f.messages.shown[0].text,
                "Anonsun saati okunamadı. Lütfen saati 16:26 ya da 1626 biçiminde yazınız.");
            EXPECT_EQ(f.messages.shown[0].style, 48);
            EXPECT_EQ(f.edits.size(), 0);
            EXPECT_EQ(f.fileText(), "/okul/zil.wav");
        } else {
            ASSERT_EQ(shown.size(), texts(f.loaded).size() + 1);
            // Part 1 of the joined row, counted from zero, is the time.
            EXPECT_EQ(shown.last().section('|', 1, 1), c.stored);
            EXPECT_TRUE(f.messages.shown.isEmpty());
        }
    }
}

TEST(AnonslarPage, TheTimeBoxClickedAnywhereIsTypedOverWhole)
{
    PageFixture f;
    auto* box = f.child<QLineEdit>("SaatAnons");
    // A click in the middle, after the colon, as a person makes it; then four digits.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() * 3 / 4, box->height() / 2));
    // The selection may arrive only after the click has been handled, so the test lets events run
    // for up to two seconds until the whole text is selected. Typing earlier would put the digits
    // at the clicked place.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->selectedText() == box->text(); }, 2000));
    QTest::keyClicks(box, "1629");
    // Four digits fill the box across the colon: 1629 becomes 16:29.
    EXPECT_EQ(box->displayText(), "16:29");
}

TEST(AnonslarPage, AClickShowsTheEntryAndAddingItAgainDuplicatesIt)
{
    PageFixture f;
    // The clicked entry carries a weekday and no date, so the date box has nothing to take from it
    // and must keep what the user picked.
    const QDate picked(2027, 1, 4);
    f.child<QDateEdit>("TarihAnons")->setDate(picked);
    f.clickEntry(1);
    EXPECT_EQ(f.child<QLineEdit>("SaatAnons")->text(), "12:40");
    EXPECT_EQ(f.child<QComboBox>("cmbAnonsSurec")->currentText(), "Haftalık");
    EXPECT_EQ(f.child<QSlider>("SesAnons")->value(), 9);
    EXPECT_EQ(f.fileText(), "/okul/Öğle'nin Anonsu.mp3");
    EXPECT_EQ(f.child<QDateEdit>("TarihAnons")->date(), picked);
    EXPECT_TRUE(f.child<QPushButton>("cmdAnonsSil")->isEnabled());
    // Showing the entry moved the slider to 9, yet no levelMoved may go out: looking at an entry
    // must not change the level of what is playing.
    EXPECT_EQ(f.levels.size(), 0);

    f.clickEntry(2);
    EXPECT_EQ(f.fileText(), kAmplifierOff);
    // Entry 2 is daily and its key is "-", whatever the date box says. The new row is therefore an
    // exact copy, and duplicates are accepted.
    f.click("cmdAnonsEkle");
    const QStringList loaded = texts(f.loaded);
    EXPECT_EQ(texts(f.page.announcementsShown()), loaded + QStringList { loaded.last() });
    EXPECT_EQ(f.edits.size(), 1);

    // A load waits for a new click before anything can be deleted.
    EXPECT_TRUE(f.child<QPushButton>("cmdAnonsSil")->isEnabled());
    f.page.showAnnouncements(f.loaded, false);
    // The earlier click pointed into the list that the load has replaced, so its choice may not
    // carry over to the new rows.
    EXPECT_FALSE(f.child<QPushButton>("cmdAnonsSil")->isEnabled());
}

TEST(AnonslarPage, DeleteRemovesTheClickedEntryOnlyWhenTheAnswerIsYes)
{
    PageFixture f;
    auto* remove = f.child<QPushButton>("cmdAnonsSil");
    f.clickEntry(1);
    // The clock moves on so that the time box can show whether a delete reads the clock anew:
    // 11:30 afterwards, not the 09:15 of the start.
    f.clock.advance(2 * 60 * 60 * 1000 + 15 * 60 * 1000); // 11:30
    // Both answers other than yes must leave the entry, the delete button and the filled controls
    // as they were.
    for (int answer : { int(MesajHayir), int(MesajIptal) }) {
        SCOPED_TRACE(answer);
        // The question is asked while the click is being handled, so its answer must be in the
        // script beforehand.
        f.messages.answers.push_back(answer);
        f.click("cmdAnonsSil");
        EXPECT_EQ(texts(f.page.announcementsShown()), texts(f.loaded));
        EXPECT_TRUE(remove->isEnabled());
        EXPECT_EQ(f.fileText(), "/okul/Öğle'nin Anonsu.mp3");
    }
    ASSERT_EQ(f.messages.shown.size(), 2);
    EXPECT_EQ(f.messages.shown[0].text, kQuestion);
    EXPECT_EQ(f.messages.shown[0].style, 36);
    EXPECT_EQ(f.messages.shown[0].title, "");
    EXPECT_EQ(f.edits.size(), 0);

    // Moved away from today on purpose, so that the return to today after the delete can be seen.
    f.child<QDateEdit>("TarihAnons")->setDate(QDate(2027, 1, 4));
    f.messages.answers.push_back(MesajEvet);
    f.click("cmdAnonsSil");
    EXPECT_EQ(texts(f.page.announcementsShown()), (QStringList { texts(f.loaded)[0], texts(f.loaded)[2] }));
    EXPECT_EQ(f.fileText(), "");
    EXPECT_EQ(f.child<QDateEdit>("TarihAnons")->date(), kToday);
    EXPECT_EQ(f.child<QLineEdit>("SaatAnons")->text(), "11:30");
    // The 16:30 entry has moved up to the deleted one's index. With the button off, a second press
    // cannot take it by mistake.
    EXPECT_FALSE(remove->isEnabled());
    // The two refused deletes sent no signal, so the count is one after three presses.
    EXPECT_EQ(f.edits.size(), 1);
    // The entry that moved into its place is not shown as chosen.
    EXPECT_TRUE(f.child<QTreeWidget>("ListViewAnons")->selectedItems().isEmpty());
}

TEST(AnonslarPage, PickerStartsInTheBellFolderRemembersItsOwnAndTakesAnyName)
{
    PageFixture f;
    const QString bells = f.folder.path() + "/Ziller/";
    // With no folder stored yet, the page falls back to the bell folder under its data folder.
    EXPECT_EQ(f.page.announcementFolder(), bells);
    // No file has been put into the dialog script, and that plays the part of a user who cancels.
    f.click("cmdAnons"); // cancelled
    EXPECT_EQ(f.fileText(), "");
    EXPECT_EQ(f.dialogs.titlesAsked.value(0), "Anons Dosyanızı Seçiniz");
    EXPECT_EQ(f.dialogs.filtersAsked.value(0), SoundFilePicker::filter());
    EXPECT_EQ(f.dialogs.foldersAsked.value(0), bells);
    // A cancelled pick must not store a folder, otherwise the fallback would be lost.
    EXPECT_EQ(f.settings.value("Tanvolet", "SesDosyasiYeri", "Anonslar"), "");

    const QString folder = f.folder.path() + "/Okul'un Anonsları/";
    // Spaces, apostrophes, Turkish letters and an extension in capitals must all reach the box
    // unchanged.
    const QString chosen = folder + "Müdür'ün Anonsu.MP3";
    f.dialogs.files.push_back(chosen);
    f.click("cmdAnons");
    EXPECT_EQ(f.fileText(), chosen);
    EXPECT_EQ(f.pickerCaption(), "Değiştir");
    // What is stored is the folder of the chosen file with its closing slash, not the file itself.
    EXPECT_EQ(f.settings.value("Tanvolet", "SesDosyasiYeri", "Anonslar"), folder);
    EXPECT_EQ(f.page.announcementFolder(), folder);

    // The next pick starts there; a cancel keeps the file.
    f.click("cmdAnons");
    // Index 2 is the third dialog: the first was cancelled and the second gave the file.
    EXPECT_EQ(f.dialogs.foldersAsked.value(2), folder);
    EXPECT_EQ(f.fileText(), chosen);
    EXPECT_TRUE(f.messages.shown.isEmpty());
}

TEST(AnonslarPage, ButtonsAndTheSliderAskTheMainWindow)
{
    PageFixture f;
    QSignalSpy plays(&f.page, &AnonslarPage::playRequested);
    QSignalSpy stops(&f.page, &AnonslarPage::stopRequested);
    QSignalSpy saves(&f.page, &AnonslarPage::saveRequested);
    QSignalSpy records(&f.page, &AnonslarPage::recordRequested);
    // The file comes first, because the play and stop buttons are disabled while the box is empty
    // and a click on them would do nothing.
    f.page.setAnnouncementFile("/okul/anons.wav");
    f.child<QSlider>("SesAnons")->setValue(4);
    ASSERT_EQ(f.levels.size(), 1);
    // The signal says which slider moved, which file the level is meant for and the new value, in
    // this order.
    EXPECT_EQ(f.levels[0][0].value<LevelSlider>(), LevelSlider::SesAnons);
    EXPECT_EQ(f.levels[0][1].toString(), "/okul/anons.wav");
    EXPECT_EQ(f.levels[0][2].toInt(), 4);

    f.click("cmdAnonsCal");
    ASSERT_EQ(plays.size(), 1);
    // Play carries the slider's present level first and the file last.
    EXPECT_EQ(plays[0], (QVariantList { 4, QString(), "/okul/anons.wav" }));
    f.click("cmdDurdurMediaPlayer");
    f.click("cmdAnonslariKaydet");
    f.click("cmdMikrofonlaAnonsKaydet");
    EXPECT_EQ(
        (QList<qsizetype> { stops.size(), saves.size(), records.size() }), (QList<qsizetype> { 1, 1, 1 }));

    // What the switch shows is what a save stores.
    f.child<QCheckBox>("chkAnons")->click();
    EXPECT_FALSE(f.page.enabledShown());
    // An empty load clears the list and still sets the switch, here back to on.
    f.page.showAnnouncements({}, true);
    EXPECT_TRUE(f.page.enabledShown());
    EXPECT_TRUE(f.page.announcementsShown().isEmpty());
}

TEST(AnonslarPage, AnEntryDeletedBeforeItsTimeDoesNotShiftTheOthersOfTodaysWorkList)
{
    // Saved and not saved differ in one point: only after a save must the deleted announcement be
    // silent at 09:30.
    for (const bool saved : { false, true }) {
        SCOPED_TRACE(saved ? "saved" : "not saved");
        // Declared outside the setup callback because the paths are compared with the plays at the
        // end.
        QString morning;
        QString exam;
        WindowFixture w(true, [&](WindowFixture& f) {
            morning = f.soundFile("sabah duyurusu.wav");
            exam = f.soundFile("sınav duyurusu.wav");
            ASSERT_TRUE(execSql(f.folder.databasePath(),
                QString("UPDATE TABLEAYARLAR SET ANONSCAL = 1, OTOANFI = 0;"
                        "INSERT INTO TABLEANONS VALUES ('-', '09:30', 'Günlük', '6', '%1', '');"
                        "INSERT INTO TABLEANONS VALUES ('-', '10:00', 'Günlük', '8', '%2', '')")
                    .arg(morning, exam)));
        });
        w.window->onMenuPressed(frmListe::Anonslar);
        auto* list = w.child<QTreeWidget>("ListViewAnons");
        // The first row is the 09:30 announcement, so the deletion removes the entry ahead of the
        // one that is watched.
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        w.messages.answers.push_back(MesajEvet);
        w.click("cmdAnonsSil");
        ASSERT_EQ(list->topLevelItemCount(), 1);
        if (saved)
            w.click("cmdAnonslariKaydet");

        // 09:15 to 09:59: the exam announcement is not due yet; once saved, the deleted one is gone.
        w.clock.advance(44 * 60 * 1000);
        // The clock has passed 09:30 but not 10:00. If the work list went by row number, the exam
        // announcement would have moved into the deleted row's place and be played at 09:30.
        for (const SimulatedPlayer::Play& play : w.player.plays()) {
            EXPECT_NE(play.path, exam) << "played before its time";
            if (saved) {
                EXPECT_NE(play.path, morning);
            }
        }
        // From 09:59 to 10:01, past the exam announcement's own time.
        w.clock.advance(2 * 60 * 1000);
        // last() may not be called on an empty list, so the test stops here if nothing was played.
        ASSERT_FALSE(w.player.plays().isEmpty());
        EXPECT_EQ(w.player.plays().last().path, exam);
    }
}
