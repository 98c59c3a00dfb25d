/*
 * Checks the editing of the break and lesson music lists, first as plain functions on a MusicList
 * and then through the page that uses them. A MusicList keeps names and paths in two parallel
 * lists, and each edit must move both together. On the page, files come from the folder browser or
 * the search, go into the list whose tab is shown, and reach the schedule's model at once; the
 * database changes only on saving. Folder reading, searching and the check of a remembered folder
 * finish in the background, so the tests wait for them with a time limit.
 */
#include "bell/editing/muzik_listesi_page.h"
#include "bell/editing/ozel_gunler_page.h"
#include "bell/editing/sound_file_picker.h"
#include "bell/engine/bell_engine.h"
#include "bell/engine/music_list_edits.h"
#include "bell/store/profile_operations.h"
#include "tests/support/printers.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <map>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// The path is derived from the name, "A" giving "/müzik/A.mp3", so expectPaired can later tell
// from the list alone whether an entry has lost its path.
MusicList listOf(const QStringList& names)
{
    MusicList list;
    for (const QString& name : names) {
        list.names.append(name);
        list.paths.append("/müzik/" + name + ".mp3");
    }
    return list;
}

// Names and paths still side by side.
void expectPaired(const MusicList& list)
{
    // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ(list.names.size(), list.paths.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        EXPECT_EQ(list.paths[i], "/müzik/" + list.names[i] + ".mp3");
}

// One character for each entry, x for selected and anything else for not: "xx-x" gives true, true,
// false, true.
QList<bool> flags(const QString& marks)
{
    QList<bool> selected;
    for (QChar c : marks)
        selected.append(c == u'x');
    return selected;
}

} // namespace

// The five boxes stand for mp3, wav, mid, the group mb4, vb4 and db4, and the other types. With no
// box ticked the browser shows every type but the search has no kinds at all, which is why the
// second case expects 0. A group counts as one kind, however many extensions it has.
TEST(MusicListEdits, PatternsKindsAndCaptionFollowTheBoxesInTheirOrder)
{
    const struct
    {
        TypeBoxes boxes;
        const char* pattern;
        qsizetype kinds;
    } cases[] = {
        { { true, false, false, true, false }, "*.mp3;*.mb4;*.db4;*.vb4", 2 },
        // The test machine's GStreamer (base, good and bad plug-ins) plays all of the other types.
        { { false, false, false, false, false },
            "*.mp3;*.wav;*.mid;*.mb4;*.vb4;*.db4;*.ogg;*.oga;*.opus;*.flac;*.m4a;*.aac", 0 },
        { { false, true, true, false, false }, "*.wav;*.mid", 2 },
        { { false, false, false, false, true }, "*.ogg;*.oga;*.opus;*.flac;*.m4a;*.aac", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(browserPattern(c.boxes), c.pattern);
        EXPECT_EQ(searchKinds(c.boxes).size(), c.kinds);
    }
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments. The same holds for the lists in the tests below.
    EXPECT_EQ(searchKinds({ false, true, false, true, true }),
        (QList<QStringList> {
            { "wav" }, { "mb4", "vb4", "db4" }, { "ogg", "oga", "opus", "flac", "m4a", "aac" } }));
    // The extensions are written in capitals with a space after each, so the caption ends in a
    // space.
    EXPECT_EQ(searchCaption("/okul/müzik", { true, true, false, true, false }),
        "/okul/müzik klasöründe ve alt klasörlerinde bulunan MP3 WAV ");
    EXPECT_EQ(searchCaption("/okul/müzik", { false, false, false, false, true }),
        "/okul/müzik klasöründe ve alt klasörlerinde bulunan OGG OGA OPUS FLAC M4A AAC ");
}

// An entry steps over an unselected neighbour only. Going up with "xx-x", A and B are already at
// the top and stay, while D passes C, giving A B D C. Going down with "x-x-", C passes D and A
// passes B, giving B A D C. The marks move with their entries.
TEST(MusicListEdits, SelectedEntriesMoveAsABlockAndStopAtTheEnds)
{
    const struct
    {
        const char* selected;
        bool up;
        QStringList order;
        const char* after;
    } cases[] = {
        { "-xx-", true, { "B", "C", "A", "D" }, "xx--" },
        { "x---", true, { "A", "B", "C", "D" }, "x---" },
        { "xx-x", true, { "A", "B", "D", "C" }, "xxx-" },
        { "--xx", false, { "A", "B", "C", "D" }, "--xx" },
        { "x-x-", false, { "B", "A", "D", "C" }, "-x-x" },
        { "----", false, { "A", "B", "C", "D" }, "----" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.selected) + (c.up ? " up" : " down"));
        MusicList list = listOf({ "A", "B", "C", "D" });
        QList<bool> selected = flags(QString::fromLatin1(c.selected));
        moveSelected(list, selected, c.up);
        EXPECT_EQ(list.names, c.order);
        EXPECT_EQ(selected, flags(QString::fromLatin1(c.after)));
        expectPaired(list);
    }
    // An empty list has no first or last entry to look at, so the move must leave it alone.
    MusicList empty;
    QList<bool> none;
    moveSelected(empty, none, true);
    EXPECT_EQ(empty.size(), 0);
}

TEST(MusicListEdits, RemoveKeepsTheSongPlaying)
{
    MusicList list = listOf({ "A", "B", "C", "D" });
    QList<bool> selected = flags("xx-x");
    const auto playing = [](const QString& path) { return path == "/müzik/B.mp3"; };
    // A, B and D are selected and B is playing, so two entries go. The marks shrink along with the
    // list and B stays selected, which gives "x-" for B and C.
    EXPECT_EQ(removeSelected(list, selected, playing), 2);
    EXPECT_EQ(list.names, (QStringList { "B", "C" }));
    EXPECT_EQ(selected, flags("x-"));
    expectPaired(list);

    // Only the song playing selected: nothing happens.
    QList<bool> onlyPlaying = flags("x-");
    EXPECT_EQ(removeSelected(list, onlyPlaying, playing), 0);
    EXPECT_EQ(list.names, (QStringList { "B", "C" }));
}

TEST(MusicListEdits, ShuffleIsAUniformOrderThatKeepsEveryEntryWithItsPath)
{
    // A fixed seed makes each run draw the same numbers, so the counts below do not vary from run
    // to run.
    QRandomGenerator random(20261213);
    MusicList one = listOf({ "Tek" });
    shuffle(one, random);
    EXPECT_EQ(one.names, QStringList { "Tek" });

    // Each of the six orders of three songs comes about as often as the others.
    std::map<QString, int> seen;
    // 6000 rounds over six orders make 1000 expected for each. The standard deviation is about 29,
    // so the limits of 850 and 1150 lie roughly five of them away.
    const int rounds = 6000;
    for (int i = 0; i < rounds; ++i) {
        MusicList list = listOf({ "A", "B", "C" });
        shuffle(list, random);
        ASSERT_EQ(list.size(), 3);
        expectPaired(list);
        ++seen[list.names.join(QString())];
    }
    // An order that never came up would have no entry in the map, and the loop below would not
    // notice it. This line does.
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) {
        SCOPED_TRACE(order.toStdString());
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }

    // A long list keeps the same entries.
    MusicList many = listOf({ "1", "2", "3", "4", "5", "6", "7", "8", "9", "10" });
    shuffle(many, random);
    QStringList sorted = many.names;
    sorted.sort();
    // The names are sorted as text, so "10" comes right after "1".
    EXPECT_EQ(sorted, listOf({ "1", "10", "2", "3", "4", "5", "6", "7", "8", "9" }).names);
}

TEST(MusicListEdits, SaveReplacesBothListsOfTheProfileInOrderInOneTransaction)
{
    TestDataFolder folder;
    Database db(folder.databasePath());
    ASSERT_TRUE(db.open());
    // One old row of the profile in each table has to go, while the rows of another profile and of
    // no profile have to stay.
    ASSERT_TRUE(execSql(folder.databasePath(),
        "INSERT INTO TABLELISTEARA VALUES ('Eski', '/eski.mp3', 'Ana');"
        "INSERT INTO TABLELISTEDERS VALUES ('Eski', '/eski.mp3', 'Ana');"
        "INSERT INTO TABLELISTEARA VALUES ('Başka', '/b.mp3', 'Yaz');"
        "INSERT INTO TABLELISTEARA VALUES ('Sahipsiz', '/s.mp3', '')"));
    MusicList breakList;
    // The same song stands in the list twice. Both entries must be saved, since a repeated song is
    // a valid part of a list.
    appendFiles(breakList, { "/okul/Çocuk'un Şarkısı.mp3", "/okul/ZİL.MP3", "/okul/Çocuk'un Şarkısı.mp3" });
    ASSERT_TRUE(saveMusicLists(db, ProfileCondition::named("Ana"), breakList, {}));
    // The untouched rows keep their places and the new ones follow in list order, so the rowid
    // gives the order of the songs.
    EXPECT_EQ(queryRows(folder.databasePath(), "SELECT * FROM TABLELISTEARA ORDER BY rowid"),
        (QStringList { "Başka|/b.mp3|Yaz", "Sahipsiz|/s.mp3|",
            "Çocuk'un Şarkısı.mp3|/okul/Çocuk'un Şarkısı.mp3|Ana", "ZİL.MP3|/okul/ZİL.MP3|Ana",
            "Çocuk'un Şarkısı.mp3|/okul/Çocuk'un Şarkısı.mp3|Ana" }));
    // The empty lesson list leaves no row of the profile.
    EXPECT_EQ(queryRows(folder.databasePath(), "SELECT COUNT(*) FROM TABLELISTEDERS"), QStringList { "0" });

    // Read back in the saved order.
    MusicList loaded;
    // The callback says yes to every path, because this test never creates the files named in the
    // list.
    ASSERT_TRUE(loadMusicList(
        db, ProfileCondition::named("Ana"), MusicKind::Break, loaded, [](const QString&) { return true; }));
    EXPECT_EQ(loaded.paths, breakList.paths);

    // The rows of no profile are saved as such.
    ASSERT_TRUE(saveMusicLists(db, ProfileCondition::noProfile(), listOf({ "Yeni" }), listOf({ "Ders" })));
    EXPECT_EQ(queryRows(folder.databasePath(), "SELECT SARKIISIMARA FROM TABLELISTEARA WHERE DUZEN = ''"),
        QStringList { "Yeni" });

    // A statement that fails midway leaves both lists as they were.
    db.run("CREATE TRIGGER full BEFORE INSERT ON TABLELISTEARA BEGIN SELECT RAISE(ABORT, 'disk dolu'); END");
    // Each row carries the name of its table, so a row lost from one list cannot be made up for by
    // a row in the other.
    const QStringList before = queryRows(folder.databasePath(),
        "SELECT 'ders', * FROM TABLELISTEDERS UNION ALL SELECT 'ara', * FROM TABLELISTEARA ORDER BY 1, 2");
    EXPECT_FALSE(saveMusicLists(db, ProfileCondition::named("Ana"), listOf({ "X" }), listOf({ "Y" })));
    EXPECT_EQ(queryRows(folder.databasePath(),
                  "SELECT 'ders', * FROM TABLELISTEDERS UNION ALL SELECT 'ara', * FROM TABLELISTEARA ORDER "
                  "BY 1, 2"),
        before);
}

namespace {

// The window with a music folder to browse.
struct MusicWindow : WindowFixture
{
    QTemporaryDir music;
    // Owned by the window; this is only a shortcut to it, set once the fixture has built the
    // window.
    MuzikListesiPage* page = nullptr;

    explicit MusicWindow(const std::function<void(WindowFixture&)>& prepare = {})
        : WindowFixture(true, prepare)
    {
        page = child<MuzikListesiPage>("MuzikListesiPage");
        window->show();
        window->onMenuPressed(frmListe::MuzikListesi);
        // Five files the page can list, with extensions in mixed case, and a text file it must
        // leave out. Each holds just the letter x, so being listed depends on the name and not on
        // the content.
        for (const char* name : { "b.mp3", "A.MP3", "c.wav", "d.Mid", "e.db4", "notlar.txt" })
            writeFile(music.filePath(name), "x");
        // Creates alt and alt/derin in one go; the files below need both folders. They must turn
        // up in a search but not in the browser, which shows a single folder.
        QDir(music.path()).mkpath("alt/derin");
        for (const char* name : { "alt/f.mp3", "alt/g.WAV", "alt/derin/h.mp3" })
            writeFile(music.filePath(name), "x");
    }
    QStringList browserNames() const
    {
        auto* view = child<QListView>("File1");
        QStringList names;
        // The rows are counted below the view's root index, because the model also holds other
        // folders than the one shown.
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            names.append(view->model()->index(row, 0, view->rootIndex()).data().toString());
        return names;
    }
    void browse(const QString& folder, int expected)
    {
        page->setBrowserFolder(folder);
        // The folder is read and then sorted by name in the background.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Waiting for the count alone is not enough: all rows may be there before they are
                // sorted, and the tests compare the names in order.
                QStringList sorted = browserNames();
                sorted.sort(Qt::CaseInsensitive);
                return sorted.size() == expected && sorted == browserNames();
            },
            5000));
    }
    void tick(const QList<int>& boxes)
    {
        // Sets all five boxes, so those not named are cleared and nothing is left over from an
        // earlier call.
        for (int i = 0; i < 5; ++i)
            child<QCheckBox>(QString("chkDosyaTuru_%1").arg(i))->setChecked(boxes.contains(i));
    }
    // Selects the browser's files of these names (ctrl-clicks).
    void selectFiles(const QStringList& names)
    {
        auto* view = child<QListView>("File1");
        // Select adds to what is already selected, so the old selection has to go first.
        view->clearSelection();
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
            if (names.contains(index.data().toString()))
                view->selectionModel()->select(index, QItemSelectionModel::Select);
        }
    }
    QListWidget* list(const char* name) const { return child<QListWidget>(name); }
    // A double click on an entry, as a person makes it (the press picks the entry).
    void doubleClick(const char* name, int row) const
    {
        QListWidget* widget = list(name);
        // visualItemRect gives coordinates of the viewport, so the clicks go to the viewport and
        // not to the list widget around it.
        const QPoint at = widget->visualItemRect(widget->item(row)).center();
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, at);
    }
    QStringList shown(const char* name) const
    {
        QStringList names;
        for (int row = 0; row < list(name)->count(); ++row)
            names.append(list(name)->item(row)->text());
        return names;
    }
};

} // namespace

TEST(MuzikListesiPage, BrowserShowsTheTickedTypesInAnyCaseAndRemembersItsFolder)
{
    MusicWindow w;
    // No box is ticked yet, so all five playable files of the folder show; the text file and the
    // files under alt do not count.
    w.browse(w.music.path(), 5);
    EXPECT_EQ(w.browserNames(), (QStringList { "A.MP3", "b.mp3", "c.wav", "d.Mid", "e.db4" }));
    w.tick({ 0 });
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.browserNames().size() == 2; }, 5000));
    EXPECT_EQ(w.browserNames(), (QStringList { "A.MP3", "b.mp3" }));
    w.tick({ 1, 3 });
    // The list already held two names before this tick, so the count alone would be true at once.
    // The first name tells that the new filter has taken effect.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return w.browserNames().size() == 2 && w.browserNames()[0] == "c.wav"; }, 5000));
    EXPECT_EQ(w.browserNames(), (QStringList { "c.wav", "e.db4" }));

    // The folder is stored with the drive that holds it, and the next start goes back there.
    EXPECT_EQ(w.settings.value("Tanvolet", "SesDosyasiYeri", "GenelKlasor", {}), w.music.path());
    EXPECT_FALSE(w.settings.value("Tanvolet", "SesDosyasiYeri", "GenelSurucu", {}).isEmpty());
    // A second page on the same settings plays the part of the next start. The folder is set only
    // after a while, hence the wait.
    MuzikListesiPage again(w.settings);
    again.restoreBrowser();
    EXPECT_TRUE(QTest::qWaitFor([&] { return again.browserFolder() == w.music.path(); }, 5000));
    // A folder that is gone: the user's music folder (else home).
    w.settings.setValue("Tanvolet", "SesDosyasiYeri", "GenelKlasor", w.music.filePath("yok"));
    MuzikListesiPage gone(w.settings);
    gone.restoreBrowser();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return gone.browserFolder() == QDir::cleanPath(defaultSoundFolder()); }, 5000));
}

TEST(MuzikListesiPage, ARememberedFolderOnAShareThatDoesNotAnswerNeverHoldsTheStartUp)
{
    QTemporaryDir share;
    MemorySettingsStore settings;
    settings.setValue("Tanvolet", "SesDosyasiYeri", "GenelKlasor", share.path());
    // The share answers only when the test lets it (or gives up).
    QSemaphore letGo;
    // Atomic because the folder check writes it, and that may run on another thread than the test.
    // It stands before page, so it outlives the page that uses it.
    std::atomic<bool> letGoInTime = false;
    MuzikListesiPage page(settings);
    // The check blocks until the semaphore is released, which happens only after restoreBrowser
    // has returned. If restoreBrowser ran the check itself, nobody could release it: tryAcquire
    // would give up after 10 seconds and letGoInTime would stay false.
    page.setFolderCheck([&](const QString& folder) {
        letGoInTime = letGo.tryAcquire(1, 10000);
        return QFileInfo(folder).isDir();
    });
    page.restoreBrowser();
    letGo.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.browserFolder() == share.path(); }, 10000));
    EXPECT_TRUE(letGoInTime);
}

TEST(BrowserDrives, AreTheMountedVolumesOfTheKernelsTableWithoutAskingAnyOfThem)
{
    // A share whose server is gone would hold up any question put to it: only the table is read.
    QTemporaryDir dir;
    const QString table = dir.filePath("mounts");
    // The table's own file systems (proc, tmpfs, squashfs) must be left out and the nfs share
    // kept. The kernel writes a space in a mount point as the octal escape \040, so the stick's
    // folder has to come out as "USB BELLEK".
    writeFile(table,
        "/dev/vda1 / ext4 rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "okul-nas:/muzik /mnt/paylasim nfs4 rw,hard 0 0\n"
        "/dev/sdb1 /media/okul/USB\\040BELLEK vfat rw 0 0\n"
        "/dev/sdc1 /run/media/okul/Ş ext4 rw 0 0\n"
        "/dev/loop3 /snap/core/1 squashfs ro 0 0\n");
    QList<BrowserDrive> drives = browserDrives(table);
    ASSERT_GE(drives.size(), 4);
    EXPECT_EQ(drives.first().root, "/");
    QStringList roots;
    for (const BrowserDrive& drive : drives)
        roots.append(drive.root);
    // The home folder can be offered as well, and its path differs from machine to machine, so it
    // is taken out before comparing. The rest comes sorted by path with "/" in front, not in the
    // order of the table.
    roots.removeAll(QDir::homePath());
    EXPECT_EQ(roots, (QStringList { "/", "/media/okul/USB BELLEK", "/mnt/paylasim", "/run/media/okul/Ş" }));
}

TEST(MuzikListesiPage, TheDriveListOffersAStickPutInWhileTheProgramRuns)
{
    MusicWindow w;
    auto* box = w.child<DriveBox>("Drive1");
    QList<BrowserDrive> mounted { { "Sistem (/)", "/" }, { "Ev", w.music.path() } };
    // The source reads mounted by reference, so a drive appended later is seen the next time the
    // box asks.
    box->setDriveSource([&] { return mounted; });
    box->refresh();
    w.page->setBrowserFolder(w.music.path());
    // The folder lies under "/" as well, but the drive with the closer root is chosen.
    EXPECT_EQ(box->currentIndex(), 1);

    mounted.append(BrowserDrive { "OKUL (/media/usb)", "/media/usb" });
    // Opening the list reads the drives again. The third drive appears and the chosen one stays
    // chosen.
    box->showPopup();
    box->hidePopup();
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(2), "OKUL (/media/usb)");
    EXPECT_EQ(box->currentIndex(), 1);
}

TEST(MuzikListesiPage, AddRemoveMoveAndShuffleActOnTheListShownAndReachTheModel)
{
    MusicWindow w;
    w.browse(w.music.path(), 5);
    w.selectFiles({ "A.MP3", "c.wav", "e.db4" });
    // The page opens on the break tab, so this button adds to the break list here and to the
    // lesson list further down, once that tab is shown.
    w.click("cmdEkleDers");
    EXPECT_EQ(w.shown("ListeMuzikAra"), (QStringList { "A.MP3", "c.wav", "e.db4" }));
    EXPECT_EQ(w.window->schedule().models.ListeAra.paths.value(1), w.music.filePath("c.wav"));

    // The lesson tab through its option button: the same files go to the lesson list only.
    w.click("cmdMuzikTeneffusDersListe_1");
    EXPECT_EQ(w.child<QTabWidget>("SSTabTeneffusDers")->currentIndex(), 1);
    w.click("cmdEkleDers");
    EXPECT_EQ(w.shown("ListeMuzikDers"), (QStringList { "A.MP3", "c.wav", "e.db4" }));
    EXPECT_EQ(w.shown("ListeMuzikAra").size(), 3);

    // The second and third entries up: they stand first and stay selected.
    QListWidget* lesson = w.list("ListeMuzikDers");
    lesson->item(1)->setSelected(true);
    lesson->item(2)->setSelected(true);
    // NoUpdate moves the current row without touching the selection; a plain setCurrentRow would
    // reduce it to a single entry.
    lesson->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    w.click("cmdYukariAsagi_0");
    EXPECT_EQ(w.shown("ListeMuzikDers"), (QStringList { "c.wav", "e.db4", "A.MP3" }));
    EXPECT_TRUE(lesson->item(0)->isSelected() && lesson->item(1)->isSelected());
    EXPECT_EQ(w.window->schedule().models.ListeDers.names, w.shown("ListeMuzikDers"));

    // The Delete key removes the selection, except the song playing.
    w.window->engine().SimdiCal(5, {}, w.music.filePath("c.wav"));
    // Gives the engine time to start the sound, so that c.wav counts as playing when the key
    // arrives.
    w.clock.advance(500);
    // c.wav and e.db4 are still selected from the move. Only e.db4 goes, and the key acts on its
    // release.
    QTest::keyRelease(lesson, Qt::Key_Delete);
    EXPECT_EQ(w.shown("ListeMuzikDers"), (QStringList { "c.wav", "A.MP3" }));
    lesson->item(0)->setSelected(true);
    lesson->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    w.click("cmdCikarDers");
    EXPECT_EQ(w.shown("ListeMuzikDers"), (QStringList { "c.wav", "A.MP3" }));
    // Once it has played to its end it is a song like the others.
    w.clock.advance(3000);
    // The refused removal left c.wav selected, so the same button now takes it out without a new
    // selection.
    w.click("cmdCikarDers");
    EXPECT_EQ(w.shown("ListeMuzikDers"), QStringList { "A.MP3" });

    // The shuffle keeps every song with its path.
    w.click("cmdMuzikTeneffusDersListe_0");
    // The page's shuffle may give any order, so the checks below only ask that the list shown, the
    // model's names and the paths agree.
    for (int i = 0; i < 5; ++i)
        w.click("cmdHarmanla");
    const MusicList& shuffled = w.window->schedule().models.ListeAra;
    EXPECT_EQ(shuffled.names, w.shown("ListeMuzikAra"));
    for (qsizetype i = 0; i < shuffled.size(); ++i)
        EXPECT_EQ(shuffled.paths[i], w.music.filePath(shuffled.names[i]));
}

TEST(MuzikListesiPage, SearchListsEachTypeOfTheWholeTreeInBoxOrderAndStopsThenCloses)
{
    MusicWindow w;
    w.browse(w.music.path(), 5);
    w.tick({ 0, 1 });
    auto* panel = w.child<QGroupBox>("FrameArama");
    auto* stop = w.child<QPushButton>("cmdAramaIptal");
    // The spy has to listen before the click, or a quick search could finish unnoticed and the
    // wait would run out.
    QSignalSpy finished(w.page, &MuzikListesiPage::searchFinished);
    w.click("cmdAra");
    EXPECT_TRUE(panel->isVisibleTo(w.page));
    EXPECT_EQ(w.child<QLabel>("lblAramaBaslik")->text(),
        w.music.path() + " klasöründe ve alt klasörlerinde bulunan MP3 WAV ");
    ASSERT_TRUE(finished.wait(10000));
    const QString root = w.music.path() + "/";
    // The type comes first: all mp3 files of the whole tree, then all wav files. Within a type,
    // the files of a folder come before those of its subfolders.
    EXPECT_EQ(w.page->searchResults(),
        (QStringList { root + "A.MP3", root + "b.mp3", root + "alt/f.mp3", root + "alt/derin/h.mp3",
            root + "c.wav", root + "alt/g.WAV" }));
    EXPECT_EQ(w.child<QLabel>("lblBulunanKayitSayisi")->text(), "6 kayıt bulundu");
    EXPECT_EQ(stop->text(), "Kapat");

    // Two results into the lesson list, by their file names.
    auto* found = w.child<QListWidget>("lstBulunanlar");
    // Picked in reverse, yet added in the order of the results: index 2 is f.mp3 and index 5 is
    // g.WAV.
    found->item(5)->setSelected(true);
    found->item(2)->setSelected(true);
    w.click("cmdMuzikTeneffusDersListe_1");
    w.click("cmdAramadanEkle");
    EXPECT_EQ(w.shown("ListeMuzikDers"), (QStringList { "f.mp3", "g.WAV" }));
    EXPECT_EQ(w.window->schedule().models.ListeDers.paths.value(1), root + "alt/g.WAV");

    // The same button stops a running search and closes the panel after it. Closing also puts the
    // label back for the next search.
    w.click("cmdAramaIptal");
    EXPECT_FALSE(panel->isVisibleTo(w.page));
    EXPECT_EQ(stop->text(), "Aramayı Durdur");

    // Pressed while it runs: the search stops and the button reads "Kapat"; the next press closes.
    for (int i = 0; i < 300; ++i)
        QDir(w.music.path()).mkpath(QString("çok/%1/iç").arg(i));
    // Clicked without the event loop in between: the walk's end cannot arrive before the press.
    w.child<QPushButton>("cmdAra")->click();
    stop->click();
    EXPECT_EQ(stop->text(), "Kapat");
    EXPECT_TRUE(panel->isVisibleTo(w.page));
    // The label changes at the press, but the walk may need a moment longer to end. Waiting here
    // keeps the closing press from meeting a search that is still running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.page->searchRunning(); }, 10000));
    w.click("cmdAramaIptal");
    EXPECT_FALSE(panel->isVisibleTo(w.page));
}

TEST(MuzikListesiPage, TheOtherBoxBrowsesAndFindsTheOtherTypesThisMachinePlays)
{
    MusicWindow w;
    // Three files for the browser and three in the subfolder that only the search reaches. With
    // the five files of the fixture the folder now shows eight.
    for (const char* name : { "i.ogg", "j.FLAC", "k.opus", "alt/l.m4a", "alt/m.Oga", "alt/n.aac" })
        writeFile(w.music.filePath(name), "x");
    auto* others = w.child<QCheckBox>("chkDosyaTuru_4");
    EXPECT_TRUE(others->isVisibleTo(w.page));
    EXPECT_EQ(others->toolTip(), "Diğer ses dosyaları (.ogg, .oga, .opus, .flac, .m4a, .aac)");
    w.browse(w.music.path(), 8);
    w.tick({ 4 });
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.browserNames().size() == 3; }, 5000));
    EXPECT_EQ(w.browserNames(), (QStringList { "i.ogg", "j.FLAC", "k.opus" }));

    QSignalSpy finished(w.page, &MuzikListesiPage::searchFinished);
    w.click("cmdAra");
    ASSERT_TRUE(finished.wait(10000));
    QStringList results = w.page->searchResults();
    // Sorted so that the comparison does not depend on the order in which the extensions and
    // folders were visited.
    results.sort();
    const QString root = w.music.path() + "/";
    EXPECT_EQ(results,
        (QStringList { root + "alt/l.m4a", root + "alt/m.Oga", root + "alt/n.aac", root + "i.ogg",
            root + "j.FLAC", root + "k.opus" }));
}

TEST(MuzikListesiPage, DoubleClickCutsOnlyASongOfThatListAndPlaysTheEntryNext)
{
    // Declared before the window because the preparation lambda fills it by reference.
    QStringList songs;
    MusicWindow w([&](WindowFixture& f) {
        for (const char* name : { "bir.mp3", "iki.mp3", "üç.mp3" })
            songs.append(f.soundFile(name));
        // A break from 09:10 to 09:40 on this Wednesday, with break music.
        QString sql = "UPDATE TABLESAATCRS SET OGRN1 = '08:30', BITIR1 = '09:10', OGRN2 = '09:40', "
                      "BITIR2 = '10:20', SAATCHECK = '10111011';"
                      "UPDATE TABLEAYARLAR SET DERSBASLADI = 0, DERSBITTI = 0, OTOANFI = 0, ARADACAL = 1;";
        // The rows carry the empty profile and go in by song order, so the list on the page has
        // the same indexes as songs. The paths are put into the SQL as they are, which works
        // because they hold no apostrophe.
        for (const QString& song : songs)
            sql += "INSERT INTO TABLELISTEARA VALUES ('" + QFileInfo(song).fileName() + "', '" + song
                + "', '');";
        ASSERT_TRUE(execSql(f.folder.databasePath(), sql));
    });
    w.clock.advance(1000);
    ASSERT_FALSE(w.player.plays().isEmpty());
    ASSERT_TRUE(w.window->engine().songPlaying());
    const QString before = w.player.plays().last().path;

    w.doubleClick("ListeMuzikAra", 2);
    w.clock.advance(600);
    // Without this line the test would also pass if the third song had been the one playing from
    // the start.
    EXPECT_NE(before, songs[2]);
    EXPECT_EQ(w.player.plays().last().path, songs[2]);

    // The next song after it is the first again, and a double click on the lesson list cuts nothing.
    const qsizetype plays = w.player.plays().size();
    QListWidget* lessonList = w.list("ListeMuzikDers");
    EXPECT_EQ(lessonList->count(), 0);
    w.page->showKind(MusicKind::Lesson);
    // The lesson list is empty, so there is no entry to double-click and the signal is sent
    // directly. The count of plays must not grow, because the song playing belongs to the break
    // list.
    Q_EMIT w.page->nextSongChosen(MusicKind::Lesson, 0);
    w.clock.advance(600);
    EXPECT_EQ(w.player.plays().size(), plays);

    // A play-now sound is no song: a double click only sets the next entry.
    w.window->engine().SimdiCal(5, {}, songs[0]);
    w.clock.advance(600);
    // Counted after the play-now sound has started, so that any further play would come from the
    // double click.
    const qsizetype withPlayNow = w.player.plays().size();
    w.doubleClick("ListeMuzikAra", 1);
    w.clock.advance(600);
    EXPECT_EQ(w.player.plays().size(), withPlayNow);
    // The double click chose row 1, and the stored position is the row before it, 1 - 1 = 0, so
    // that the next song is row 1.
    EXPECT_EQ(w.window->schedule().AraSonCalan, 0);
}

TEST(MuzikListesiPage, SaveWritesTheWorkingProfilesListsAndTellsWhichProfile)
{
    MusicWindow w;
    w.browse(w.music.path(), 5);
    w.selectFiles({ "b.mp3" });
    w.click("cmdEkleDers");
    w.click("cmdListeKaydet");
    // last() on an empty list is undefined, so the test has to stop here if no message came.
    ASSERT_FALSE(w.messages.shown.isEmpty());
    EXPECT_EQ(w.messages.shown.last().text, "Müzik Listesi Kaydedildi.");
    EXPECT_EQ(w.messages.shown.last().title, "Kayıt Tamamlandı");
    EXPECT_EQ(w.messages.shown.last().style, 64);
    EXPECT_EQ(queryRows(w.folder.databasePath(), "SELECT SARKIPATHARA, DUZEN FROM TABLELISTEARA"),
        QStringList { w.music.filePath("b.mp3") + "|Ana Düzen" });

    // While another profile is edited its lists are shown and saved; today's stay.
    ASSERT_TRUE(createProfile(w.db, "Sınav Haftası"));
    // Sends the signal of the page for special days, as if editing of that profile had been
    // started there. From here the music page works on that profile's lists.
    Q_EMIT w.child<OzelGunlerPage>("OzelGunlerPage")->editingStarted("Sınav Haftası");
    EXPECT_TRUE(w.shown("ListeMuzikAra").isEmpty());
    w.selectFiles({ "c.wav" });
    w.click("cmdEkleDers");
    w.click("cmdListeKaydet");
    EXPECT_EQ(w.messages.shown.last().text, "Sınav Haftası Düzeni İçin Müzik Listesi Kaydedildi.");
    // The new profile gets its own row, and the row of Ana Düzen stays as it was saved.
    EXPECT_EQ(
        queryRows(w.folder.databasePath(), "SELECT SARKIISIMARA, DUZEN FROM TABLELISTEARA ORDER BY rowid"),
        (QStringList { "b.mp3|Ana Düzen", "c.wav|Sınav Haftası" }));
    // The schedule's break list still holds only b.mp3: while another profile is edited, adding
    // and saving must not change the music that plays today.
    EXPECT_EQ(w.window->schedule().models.ListeAra.names, QStringList { "b.mp3" });
}
