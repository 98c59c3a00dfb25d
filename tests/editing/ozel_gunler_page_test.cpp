/*
 * Drives the special-days page with simulated mouse clicks on a scratch database and checks three
 * views of each result: the stored rows, the list on the page and the messages shown. The page
 * does not reload itself but emits signals; the fixture answers them in the main window's place,
 * updating the shared ScheduleState and then calling showProfiles. Those slots run directly inside
 * the click, so a test can check the outcome on the next line. Tests that change the database per
 * case build a new fixture for each one. Answers to prompts and questions must be queued before
 * the click that asks for them.
 */
#include "bell/editing/ozel_gunler_page.h"
#include "bell/engine/schedule_state.h"
#include "bell/store/database.h"
#include "bell/store/profile_operations.h"
#include "bell/store/profiles.h"
#include "bell/windows/accessible_names.h"
#include "common/platform/manual_clock.h"
#include "tests/support/fakes.h"
#include "tests/support/printers.h"
#include "tests/support/scripted_message_service.h"
#include "tests/support/test_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// Lies outside 15.06.2026 to 20.06.2026, so the dated profile is not in force and the main one is
// chosen at each reload with an empty name.
const QDate kToday(2026, 12, 16);
const QString kTitle = "UYARI";
// Shown for a used name both when a profile is created or copied and when one is renamed.
const QString kNameUsed = "Bu düzen adı daha önce kullanılmış, lütfen farklı bir ad giriniz!";

// The page on the profiles 'Ana Düzen' (main), 'Karne Haftası' (15.06.2026 to 20.06.2026) and
// "Öğretmenler'in Günü" (undated), with a main window that reloads as the real one does.
struct PageFixture
{
    // The order of these members matters: each is built from those above it, and destruction runs
    // in reverse. The page goes before the database, messages, log and state it was given, and the
    // folder goes last.
    TestDataFolder folder;
    QString path = folder.databasePath();
    Database db { path };
    ManualClock clock { QDateTime(kToday, QTime(9, 15)) };
    MemoryEventLog log { clock };
    ScriptedMessageService messages;
    ScheduleState state;
    OzelGunlerPage page { db, messages, log, state };
    // The spies count from the page's construction, but the fixture's first load is a direct call
    // and not a signal, so the counts are zero when a test begins.
    QSignalSpy reloads { &page, &OzelGunlerPage::reloadRequested };
    QSignalSpy starts { &page, &OzelGunlerPage::editingStarted };
    QSignalSpy finishes { &page, &OzelGunlerPage::editingFinished };

    PageFixture()
    {
        // A constructor cannot use gtest's ASSERT macros, so a failed step throws, which gtest
        // reports as a failure of the test. The creation order here fixes the row order that
        // kProfiles expects.
        bool created = false;
        if (!db.open() || !createMainProfileOnFirstStart(db, &created) || !createProfile(db, "Karne Haftası")
            || !finishProfileEdit(
                db, "Karne Haftası", "Karne Haftası", ProfileRange { QDate(2026, 6, 15), QDate(2026, 6, 20) })
            || !createProfile(db, "Öğretmenler'in Günü"))
            throw std::runtime_error("fixture profiles");
        // The empty name drops the page's selection in favour of the profile in force. That is why
        // the main profile is the selected one after a copy.
        QObject::connect(&page, &OzelGunlerPage::reloadRequested, [this] { load(QString()); });
        // The state must be set before load, because the page refills from it: with DuzenAyarModu
        // still false the refill would show the page as not being edited.
        QObject::connect(&page, &OzelGunlerPage::editingStarted, [this](const QString& name) {
            state.DuzenAyarlanan = name;
            state.DuzenAyarModu = true;
            load(name);
        });
        // Clears the editing state first for the same reason, then returns to the profile in
        // force, whichever one was edited.
        QObject::connect(&page, &OzelGunlerPage::editingFinished, [this] {
            state.DuzenAyarlanan.clear();
            state.DuzenAyarModu = false;
            load(QString());
        });
        load(QString());
        // The same 690 by 470 against which the first test measures the page's minimum size.
        page.resize(690, 470);
        page.show();
    }

    // What the main window's load does with the profile state: an empty name chooses the one in force.
    void load(const QString& name)
    {
        // The list is read again before the choice, since chooseProfileInForce works on it. With a
        // name given, that profile counts as the current one whatever its dates; with none given
        // and none in force, the current name becomes empty.
        state.profiles = readProfiles(db);
        state.DuzenSimdiki
            = name.isEmpty() ? chooseProfileInForce(state.profiles, kToday).value_or(QString()) : name;
        page.showProfiles(kToday);
    }

    // Finds a control by its object name and throws when there is none, so a renamed control fails
    // the test with its name instead of crashing on a null pointer.
    template <typename T> T* child(const QString& name) const
    {
        T* found = page.findChild<T*>(name);
        if (!found)
            throw std::runtime_error(("no child " + name).toStdString());
        return found;
    }
    // Goes through a real mouse event, so a disabled button does not react, just as for a user.
    void click(const QString& button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    // Matches the first column exactly and insists on one hit, so a missing or duplicated entry
    // ends the test here.
    void clickEntry(const QString& name)
    {
        auto* list = child<QTreeWidget>("LVDuzenler");
        const QList<QTreeWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
        if (items.size() != 1)
            throw std::runtime_error(("no entry " + name).toStdString());
        // visualItemRect is in viewport coordinates, so the click has to go to the viewport and
        // not to the tree widget.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
    }
    // Changes the combo box from code, without a click in the list. An unknown name gives index
    // -1, which clears the selection instead of throwing.
    void choose(const QString& name)
    {
        auto* combo = child<QComboBox>("cmbDuzenler");
        combo->setCurrentIndex(combo->findText(name));
    }

    // Reads the stored rows in the order they were inserted, in the same "name|start|end|mark"
    // form as entries(), so both can be compared with kProfiles.
    QStringList profileRows() const { return queryRows(path, "SELECT * FROM TABLEDUZEN ORDER BY rowid"); }
    // One line per list entry, its four columns joined by bars, with " (bold)" added when the
    // first column's font is bold.
    QStringList entries() const
    {
        QStringList out;
        auto* list = child<QTreeWidget>("LVDuzenler");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            out << QStringList { item->text(0), item->text(1), item->text(2), item->text(3) }.join('|')
                    + (item->font(0).bold() ? " (bold)" : "");
        }
        return out;
    }
    // Each message as "text|style|title", in the order shown. Comparing the whole list also
    // catches a message too many.
    QStringList shown() const
    {
        QStringList out;
        for (const auto& message : messages.shown)
            out << QString("%1|%2|%3").arg(message.text).arg(message.style).arg(message.title);
        return out;
    }
    // True only when the button offers to finish, the name and date fields are open and the list,
    // combo box and other profile buttons are closed. A single control out of step makes it false,
    // so false alone does not say which; the first test therefore also checks the two fields by
    // themselves.
    bool editingLook() const
    {
        return child<QPushButton>("cmdDuzenAyariBasla")->text() == "Düzen Ayarını Bitir"
            && child<QGroupBox>("fraDuzenTarih")->isEnabled() && child<QLineEdit>("txtDuzenAdi")->isEnabled()
            && !child<QTreeWidget>("LVDuzenler")->isEnabled() && !child<QComboBox>("cmbDuzenler")->isEnabled()
            && !child<QPushButton>("cmdDuzenYeni")->isEnabled()
            && !child<QPushButton>("cmdDuzeniFarkliKaydet")->isEnabled()
            && !child<QPushButton>("cmdDuzeniSil")->isEnabled()
            && !child<QPushButton>("cmdDuzenVarsayilan")->isEnabled();
    }
};

// In creation order: main, dated, undated. A profile without a range is stored as 01.01.2000 to
// 01.01.2100, and the last column reads "Geçerli" for the main profile and "-" for the others.
const QStringList kProfiles = { "Ana Düzen|01.01.2000|01.01.2100|Geçerli",
    "Karne Haftası|15.06.2026|20.06.2026|-", "Öğretmenler'in Günü|01.01.2000|01.01.2100|-" };

} // namespace

TEST(OzelGunlerPage, ListsEveryProfileWithTheShownOneBoldAndFitsItsPage)
{
    PageFixture f;
    EXPECT_EQ(f.entries(), (QStringList { kProfiles[0] + " (bold)", kProfiles[1], kProfiles[2] }));
    auto* header = f.child<QTreeWidget>("LVDuzenler")->headerItem();
    EXPECT_EQ((QStringList { header->text(0), header->text(1), header->text(2), header->text(3) }),
        (QStringList { "Düzen Adı", "Başlangıç", "Bitiş", "Geçerli" }));
    EXPECT_EQ(f.child<QComboBox>("cmbDuzenler")->currentText(), "Ana Düzen");
    EXPECT_EQ(f.child<QLineEdit>("txtDuzenAdi")->text(), "Ana Düzen");
    // The main profile has no range, and after a load the date fields offer today instead of the
    // stored 2000 to 2100.
    EXPECT_EQ(f.child<QDateEdit>("DTDuzenBaslangic")->date(), kToday);
    EXPECT_EQ(f.child<QDateEdit>("DTDuzenBitis")->date(), kToday);
    EXPECT_FALSE(f.editingLook());
    EXPECT_FALSE(f.child<QGroupBox>("fraDuzenTarih")->isEnabled());
    EXPECT_FALSE(f.child<QLineEdit>("txtDuzenAdi")->isEnabled());

    EXPECT_EQ(controlsWithoutAccessibleName(&f.page), QStringList());
    EXPECT_EQ(f.child<QComboBox>("cmbDuzenler")->accessibleName(), "Düzen Seçimi");
    EXPECT_EQ(f.child<QDateEdit>("DTDuzenBitis")->accessibleName(), "Bitiş Tarihi");
    EXPECT_LE(f.page.minimumSizeHint().width(), 690);
    EXPECT_LE(f.page.minimumSizeHint().height(), 470);
}

// Both cases run on one page, dated first, so the second also shows that the tick and the June
// dates do not linger from the first.
TEST(OzelGunlerPage, ListClickSetsTheSelectionAndTheDateBoxFromTheEntry)
{
    PageFixture f;
    auto* box = f.child<QCheckBox>("chkDuzenTarihAktif");
    auto* from = f.child<QDateEdit>("DTDuzenBaslangic");
    auto* to = f.child<QDateEdit>("DTDuzenBitis");
    const struct
    {
        QString entry;
        bool dated;
        QDate from;
        QDate to;
    } cases[] = {
        { "Karne Haftası", true, QDate(2026, 6, 15), QDate(2026, 6, 20) },
        { "Öğretmenler'in Günü", false, QDate(2000, 1, 1), QDate(2100, 1, 1) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        f.clickEntry(c.entry);
        EXPECT_EQ(f.child<QComboBox>("cmbDuzenler")->currentText(), c.entry);
        EXPECT_EQ(f.child<QLineEdit>("txtDuzenAdi")->text(), c.entry);
        EXPECT_EQ(box->isChecked(), c.dated);
        // Outside an edit the whole group box is disabled, so isEnabled() would be false in both
        // cases. isEnabledTo leaves the group's own state out and shows just what the date box
        // decides.
        EXPECT_EQ(from->isEnabledTo(f.child<QGroupBox>("fraDuzenTarih")), c.dated);
        EXPECT_EQ(from->date(), c.from);
        EXPECT_EQ(to->date(), c.to);
    }
}

TEST(OzelGunlerPage, NewAndCopyAskForAnUnusedNameAgainUntilCancelled)
{
    const struct
    {
        const char* what;
        const char* button;
        // One entry per expected prompt: a null answer is a cancel, an empty string is a confirmed
        // but empty name. Either ends the asking without a warning and stores nothing.
        QList<std::optional<QString>> answers;
        QString title;
        int warnings; // "name used" warnings
        QString created; // empty: nothing stored
        int reloads;
        QString selected; // afterwards: a new profile is selected at once, a copy is reloaded
    } cases[] = {
        { "new, a used name first", "cmdDuzenYeni",
            { "Ana Düzen", "Öğretmenler'in Günü", "İçişleri'nin Günü" }, "Yeni Düzen", 2, "İçişleri'nin Günü",
            0, "İçişleri'nin Günü" },
        { "new, cancelled", "cmdDuzenYeni", { std::nullopt }, "Yeni Düzen", 0, {}, 0, "Karne Haftası" },
        { "copy, a used name first", "cmdDuzeniFarkliKaydet", { "Karne Haftası", "Karne'nin Kopyası" },
            "Karne Haftası Düzenini Kopyala", 1, "Karne'nin Kopyası", 1, "Ana Düzen" },
        { "copy, empty answer", "cmdDuzeniFarkliKaydet", { "" }, "Karne Haftası Düzenini Kopyala", 0, {}, 0,
            "Karne Haftası" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PageFixture f;
        // Gives the copy its source, and gives the cancelled cases a selection that differs from
        // the profile in force, so a stray reload would show.
        f.clickEntry("Karne Haftası");
        f.messages.inputs.assign(c.answers.begin(), c.answers.end());
        f.click(c.button);

        // As many prompts as answers means that asking goes on after a used name and stops at the
        // first usable one: three answers, two of them used, give three prompts and two warnings.
        EXPECT_EQ(f.messages.prompts,
            QStringList(c.answers.size(), "Yeni Düzenin Adını Giriniz:|" + c.title + "|"));
        EXPECT_EQ(f.shown(), QStringList(c.warnings, kNameUsed + "|48|UYARI"));
        EXPECT_EQ(f.reloads.count(), c.reloads);
        // A copy made from the dated 'Karne Haftası' still starts without a range and without the
        // main mark.
        const QStringList expected = c.created.isEmpty()
            ? kProfiles
            : kProfiles + QStringList { c.created + "|01.01.2000|01.01.2100|-" };
        EXPECT_EQ(f.profileRows(), expected);
        EXPECT_EQ(f.entries().size(), expected.size());
        // The expected text has no " (bold)": a new profile is selected in the combo box, yet bold
        // stays with the profile in force.
        EXPECT_EQ(f.entries().last(), expected.last());
        EXPECT_EQ(f.child<QComboBox>("cmbDuzenler")->currentText(), c.selected);
        EXPECT_EQ(f.child<QLineEdit>("txtDuzenAdi")->text(), c.selected);
    }
}

TEST(OzelGunlerPage, DeleteRefusesTheMainProfileAndAsksBeforeAnyOther)
{
    // Starts with a space because the profile's name is put in front of it.
    const QString question = " Düzenini Silmek İstediğinizden Emin Misiniz?|292|UYARI";
    // The main profile's case has a yes waiting, and the refusal must still be the sole message:
    // the question is not asked at all.
    const struct
    {
        QString profile;
        int answer;
        QStringList messages;
        bool deleted;
    } cases[] = {
        { "Ana Düzen", MesajEvet,
            { "Geçerli düzeni silemezsiniz. Silmek için farklı bir düzeni geçerli yapınız|16|UYARI" },
            false },
        { "Öğretmenler'in Günü", MesajHayir, { "Öğretmenler'in Günü" + question }, false },
        { "Öğretmenler'in Günü", MesajEvet, { "Öğretmenler'in Günü" + question }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile.toStdString() + " " + std::to_string(c.answer));
        PageFixture f;
        f.clickEntry(c.profile);
        f.messages.answers = { c.answer };
        f.click("cmdDuzeniSil");
        EXPECT_EQ(f.shown(), c.messages);
        // The deleted profile is the third, so the first two rows must remain as they were.
        EXPECT_EQ(f.profileRows(), c.deleted ? kProfiles.mid(0, 2) : kProfiles);
        EXPECT_EQ(f.reloads.count(), c.deleted ? 1 : 0);
        EXPECT_EQ(f.entries().size(), c.deleted ? 2 : 3);
    }
}

TEST(OzelGunlerPage, MakeMainRefusesAProfileWithADateRange)
{
    const QString refusal = "Lütfen geçerli düzeni tarih aralığı olmayan düzenlerden seçiniz|16|UYARI";
    const struct
    {
        const char* what;
        // The dated profile is picked both from the list and from the combo box, since the refusal
        // must not depend on the way it was selected.
        std::function<void(PageFixture&)> select;
        QStringList messages;
        QStringList entries; // after the reload
    } cases[] = {
        { "a dated profile clicked", [](PageFixture& f) { f.clickEntry("Karne Haftası"); }, { refusal },
            { kProfiles[0] + " (bold)", kProfiles[1], kProfiles[2] } },
        { "a dated profile chosen in the combo box", [](PageFixture& f) { f.choose("Karne Haftası"); },
            { refusal }, { kProfiles[0] + " (bold)", kProfiles[1], kProfiles[2] } },
        { "an undated profile", [](PageFixture& f) { f.clickEntry("Öğretmenler'in Günü"); }, {},
            { "Ana Düzen|01.01.2000|01.01.2100|-", kProfiles[1],
                "Öğretmenler'in Günü|01.01.2000|01.01.2100|Geçerli (bold)" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PageFixture f;
        c.select(f);
        f.click("cmdDuzenVarsayilan");
        EXPECT_EQ(f.shown(), c.messages);
        EXPECT_EQ(f.reloads.count(), c.messages.isEmpty() ? 1 : 0);
        // In the accepted case the mark moves instead of being added, so one main profile remains.
        // The bold follows, because the reload then finds the new main profile in force.
        EXPECT_EQ(f.entries(), c.entries);
    }
}

TEST(OzelGunlerPage, EditingShowsTheProfileAndFinishingStoresNameAndRange)
{
    const struct
    {
        const char* what;
        QString profile;
        // What the user does between starting and finishing the edit.
        std::function<void(PageFixture&)> edit;
        QStringList messages; // empty: the finish passes and is stored
        QString row; // the edited profile's row afterwards
    } cases[] = {
        { "same name, date box cleared", "Karne Haftası",
            [](PageFixture& f) {
                // Unticking is enough to drop the range: the finish stores 01.01.2000 to
                // 01.01.2100 in place of the June dates.
                QTest::mouseClick(f.child<QCheckBox>("chkDuzenTarihAktif"), Qt::LeftButton);
            },
            {}, "Karne Haftası|01.01.2000|01.01.2100|-" },
        { "renamed with new dates", "Öğretmenler'in Günü",
            [](PageFixture& f) {
                f.child<QLineEdit>("txtDuzenAdi")->setText("İçişleri'nin Günü");
                // Ticked before the dates are set, as a user has to do: the date fields are closed
                // while the box is clear.
                QTest::mouseClick(f.child<QCheckBox>("chkDuzenTarihAktif"), Qt::LeftButton);
                f.child<QDateEdit>("DTDuzenBaslangic")->setDate(QDate(2026, 11, 24));
                f.child<QDateEdit>("DTDuzenBitis")->setDate(QDate(2026, 11, 25));
            },
            {}, "İçişleri'nin Günü|24.11.2026|25.11.2026|-" },
        // A profile without a range is offered today to today once its box is ticked, not 2000 to 2100.
        { "range ticked and kept as offered", "Öğretmenler'in Günü",
            [](PageFixture& f) {
                QTest::mouseClick(f.child<QCheckBox>("chkDuzenTarihAktif"), Qt::LeftButton);
                EXPECT_EQ(f.child<QDateEdit>("DTDuzenBaslangic")->date(), kToday);
                EXPECT_EQ(f.child<QDateEdit>("DTDuzenBitis")->date(), kToday);
            },
            {},
            "Öğretmenler'in Günü|" + kToday.toString("dd.MM.yyyy") + "|" + kToday.toString("dd.MM.yyyy")
                + "|-" },
        { "renamed to a used name", "Öğretmenler'in Günü",
            [](PageFixture& f) { f.child<QLineEdit>("txtDuzenAdi")->setText("Karne Haftası"); },
            { kNameUsed + "|48|UYARI" }, kProfiles[2] },
        { "empty name", "Karne Haftası", [](PageFixture& f) { f.child<QLineEdit>("txtDuzenAdi")->clear(); },
            { "Düzen için lütfen bir ad belirleyiniz|48|UYARI" }, kProfiles[1] },
        { "main profile given dates", "Ana Düzen",
            [](PageFixture& f) {
                // The tick alone brings the refusal, even with the offered dates left untouched.
                QTest::mouseClick(f.child<QCheckBox>("chkDuzenTarihAktif"), Qt::LeftButton);
            },
            { "Geçerli düzene tarih atayamazsınız|16|UYARI" }, kProfiles[0] },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PageFixture f;
        f.clickEntry(c.profile);
        f.click("cmdDuzenAyariBasla");
        // Must be fatal, because the next line takes the first recorded signal.
        ASSERT_EQ(f.starts.count(), 1);
        EXPECT_EQ(f.starts.first().first().toString(), c.profile);
        ASSERT_TRUE(f.editingLook());
        EXPECT_EQ(f.child<QLineEdit>("txtDuzenAdi")->text(), c.profile);
        // During an edit the edited profile is the one bold entry. The bar after the name makes
        // the filter match the whole name and not just its beginning.
        EXPECT_EQ(f.entries().filter(" (bold)"), QStringList { f.entries().filter(c.profile + "|").first() });

        c.edit(f);
        // Read before the finish, as a finish that passes reloads the page and refills the name
        // box.
        const QString typed = f.child<QLineEdit>("txtDuzenAdi")->text();
        // The same button that started the edit ends it.
        f.click("cmdDuzenAyariBasla");

        EXPECT_EQ(f.shown(), c.messages);
        EXPECT_TRUE(f.profileRows().contains(c.row)) << f.profileRows().join(", ").toStdString();
        EXPECT_EQ(f.finishes.count(), c.messages.isEmpty() ? 1 : 0);
        // A refused finish leaves the page in its editing state, so the user can correct the entry
        // and try again.
        EXPECT_EQ(f.editingLook(), !c.messages.isEmpty());
        // Picks the two refusals about the name; the one about the main profile's dates has style
        // 16 and is left out. For the empty name the selected text is empty too, so there the
        // focus is what counts.
        if (!c.messages.isEmpty() && c.messages.first().endsWith("|48|UYARI")) {
            // The name box has the focus with its text selected, to be typed over.
            auto* name = f.child<QLineEdit>("txtDuzenAdi");
            // Asks the page for its own focus child, which does not depend on the test window
            // being the active one.
            EXPECT_EQ(f.page.focusWidget(), name);
            EXPECT_EQ(name->selectedText(), typed);
        }
    }
}

// The typed name and end date differ from the stored ones, 'Karne Haftası' and 20.06.2026, so a
// refill from the database would be noticed. The combo box must go on showing the stored name,
// since the rename happens only at the finish.
TEST(OzelGunlerPage, ARefillDuringAnEditKeepsTheEditingStateAndWhatWasTyped)
{
    PageFixture f;
    f.clickEntry("Karne Haftası");
    f.click("cmdDuzenAyariBasla");
    f.child<QLineEdit>("txtDuzenAdi")->setText("Karne Haftası 2");
    f.child<QDateEdit>("DTDuzenBitis")->setDate(QDate(2026, 6, 21));

    f.load(f.state.DuzenAyarlanan); // the day change reloads the window
    EXPECT_TRUE(f.editingLook());
    EXPECT_EQ(f.child<QComboBox>("cmbDuzenler")->currentText(), "Karne Haftası");
    EXPECT_EQ(f.child<QLineEdit>("txtDuzenAdi")->text(), "Karne Haftası 2");
    EXPECT_TRUE(f.child<QCheckBox>("chkDuzenTarihAktif")->isChecked());
    EXPECT_EQ(f.child<QDateEdit>("DTDuzenBitis")->date(), QDate(2026, 6, 21));
}

TEST(OzelGunlerPage, FinishingMovesEveryRowOfTheProfileToTheNewName)
{
    PageFixture f;
    // Taken before the rename and used as the model for the rows expected under the new name.
    const QStringList timetable
        = queryRows(f.path, "SELECT * FROM TABLESAATCUMA WHERE DUZEN = ?", { "Karne Haftası" });
    f.clickEntry("Karne Haftası");
    f.click("cmdDuzenAyariBasla");
    f.child<QLineEdit>("txtDuzenAdi")->setText("Karne'nin Haftası");
    f.click("cmdDuzenAyariBasla");
    ASSERT_EQ(f.finishes.count(), 1);
    QStringList moved = timetable;
    // The bars on both sides limit the replacement to a column that holds exactly the old name;
    // the other columns must come through unchanged.
    moved.replaceInStrings("|Karne Haftası|", "|Karne'nin Haftası|");
    EXPECT_EQ(
        queryRows(f.path, "SELECT * FROM TABLESAATCUMA WHERE DUZEN = ?", { "Karne'nin Haftası" }), moved);
    // Still the second entry with its dates: the rename changes the profile in place.
    EXPECT_EQ(f.entries()[1], "Karne'nin Haftası|15.06.2026|20.06.2026|-");
}

TEST(OzelGunlerPage, AFailedStoreIsToldWithoutTheDatabaseErrorAndNothingIsReloaded)
{
    const struct
    {
        const char* button;
        QString message;
    } cases[] = {
        { "cmdDuzenYeni", "Düzen kaydedilemedi." },
        { "cmdDuzeniFarkliKaydet", "Düzen kopyalanamadı." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        PageFixture f;
        bool ok = false;
        // Set up after the fixture, whose own profiles need these inserts to work. In SQLite,
        // ABORT undoes just the failing statement, so a row already written to TABLEDUZEN must be
        // taken back as well for the comparison with kProfiles to hold.
        f.db.run(
            "CREATE TRIGGER full BEFORE INSERT ON TABLESAATPAZAR BEGIN SELECT RAISE(ABORT, 'disk dolu'); END",
            {}, &ok);
        // Without the trigger the store would succeed and the checks below would mean nothing.
        ASSERT_TRUE(ok);
        f.messages.inputs = { QString("İçişleri") };
        f.click(c.button);
        // The whole text is compared, so the database's "disk dolu" cannot be part of what the
        // user sees; it belongs in the log.
        EXPECT_EQ(f.shown(), QStringList { c.message + "|16|UYARI" });
        EXPECT_TRUE(f.log.contains("disk dolu"));
        EXPECT_EQ(f.reloads.count(), 0);
        EXPECT_EQ(f.profileRows(), kProfiles);
        EXPECT_EQ(f.entries().size(), 3);
    }
}
