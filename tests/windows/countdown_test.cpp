#include "bell/engine/bell_engine.h"
#include "bell/engine/countdown.h"
#include "bell/engine/work_list.h"
#include "bell/windows/accessible_names.h"
#include "bell/windows/frm_sure_gosterim.h"
#include "tests/support/printers.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

const QColor kWhite(Qt::white);
const QColor kGreen(0x00, 0xFF, 0x00);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);

// Wednesday's first lesson: student bell 10:25, teacher bell 10:30, exit bell 11:10.
void firstLesson(WindowFixture& w)
{
    const QString flags = "1110" + QString(92, '0');
    const QString bell = w.soundFile("zil.wav");
    ASSERT_TRUE(execSql(w.folder.databasePath(),
        "UPDATE TABLESAATCRS SET OGRN1 = '10:25', BASLA1 = '10:30', BITIR1 = '11:10', SAATCHECK = '" + flags
            + "'; UPDATE TABLEAYARLAR SET DERSBASLADI = 1, OGRTBASLADI = 1, DERSBITTI = 1, DERSBASLADIPATH = "
              "'"
            + bell + "', OGRTBASLADIPATH = '" + bell + "', DERSBITTIPATH = '" + bell + "'"));
}

// Moves the manual clock on to a time of the fixture's day.
void advanceTo(WindowFixture& f, const QTime& time)
{
    f.clock.advance(f.clock.now().time().msecsTo(time));
}

frmSureGosterim* openCountdown(WindowFixture& f)
{
    f.click("cmdSureGosterim");
    frmSureGosterim* countdown = f.window->countdownIfOpen();
    if (!countdown)
        throw std::runtime_error("no countdown");
    return countdown;
}

QString heading(const char* line1, const char* line2)
{
    return QString::fromUtf8(line1) + u'\n' + QString::fromUtf8(line2);
}

} // namespace

TEST(Countdown, FaceFollowsTheNextItemsMainAction)
{
    struct Case
    {
        const char* is2;
        const char* saat;
        QTime now;
        const char* line1;
        const char* line2;
        CountdownFace::Background background;
        const char* remaining;
    };
    const Case cases[] = {
        { "Öğretmen Zili", "10:30", QTime(10, 25, 10), "Öğretmen Ziline",
            "Kalan Süre:", CountdownFace::Background::Yellow, "0:04:50" },
        { "Öğrenci Zili", "14:00", QTime(8, 59, 59), "Öğrenci Ziline",
            "Kalan Süre:", CountdownFace::Background::Green, "5:00:01" },
        { "Çıkış Zili", "10:00", QTime(10, 0, 0), "Dersten Çıkış Ziline",
            "Kalan Süre:", CountdownFace::Background::Red, "0:00:00" },
        // A marked special bell keeps its own text and the colour already shown.
        { "*Öğrenci Zili", "09:00", QTime(8, 0, 0), "*Öğrenci Zili",
            " Kalan Süre:", CountdownFace::Background::Unchanged, "1:00:00" },
        // The comparison is exact: a spelling without Turkish letters is some other item.
        { "Ogretmen Zili", "09:00", QTime(8, 0, 0), "Ogretmen Zili",
            " Kalan Süre:", CountdownFace::Background::Unchanged, "1:00:00" },
        // The clock passed the minute before the engine moved on: no negative time.
        { "Amfi Aç", "10:00", QTime(10, 0, 4), "Amfi Aç",
            " Kalan Süre:", CountdownFace::Background::Unchanged, "0:00:00" },
        { "Bilg.Kapat", "23:59", QTime(0, 0, 0), "Bilg.Kapat",
            " Kalan Süre:", CountdownFace::Background::Unchanged, "23:59:00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.is2);
        WorkItem item;
        item.Saat = QString::fromUtf8(c.saat);
        item.Is2 = QString::fromUtf8(c.is2);
        const CountdownFace face = countdownFace(item, c.now);
        EXPECT_EQ(face.heading1, QString::fromUtf8(c.line1));
        EXPECT_EQ(face.heading2, QString::fromUtf8(c.line2));
        EXPECT_EQ(face.background, c.background);
        EXPECT_EQ(face.remaining, QString::fromUtf8(c.remaining));
    }
}

TEST(Countdown, ShowsTheTimeLeftToEachBellOfTheDayOnTheEnginesOwnList)
{
    WindowFixture f(true, firstLesson);
    frmSureGosterim* countdown = openCountdown(f);
    // Opening sets heading and time but leaves the background white.
    EXPECT_EQ(countdown->heading(), heading("Öğrenci Ziline", "Kalan Süre:"));
    EXPECT_EQ(countdown->remaining(), "1:10:00");
    EXPECT_EQ(countdown->background(), kWhite);
    f.clock.advance(1000);
    EXPECT_EQ(countdown->remaining(), "1:09:59");
    EXPECT_EQ(countdown->background(), kGreen);
    // Hidden (minimised with its screen), it stops counting; shown again, it goes on at its next second.
    countdown->hide();
    f.clock.advance(5000);
    EXPECT_EQ(countdown->remaining(), "1:09:59");
    countdown->show();
    f.clock.advance(1000);
    EXPECT_EQ(countdown->remaining(), "1:09:53");

    advanceTo(f, QTime(10, 25, 10));
    EXPECT_EQ(countdown->heading(), heading("Öğretmen Ziline", "Kalan Süre:"));
    EXPECT_EQ(countdown->remaining(), "0:04:50");
    EXPECT_EQ(countdown->background(), kYellow);

    advanceTo(f, QTime(10, 30, 10));
    EXPECT_EQ(countdown->heading(), heading("Dersten Çıkış Ziline", "Kalan Süre:"));
    EXPECT_EQ(countdown->remaining(), "0:39:50");
    EXPECT_EQ(countdown->background(), kRed);

    // After the day's last bell nothing is left, and the window says so on its normal background.
    advanceTo(f, QTime(11, 30));
    EXPECT_EQ(countdown->heading(), heading("Bugün çalacak", "zil kalmadı."));
    EXPECT_EQ(countdown->remaining(), "-");
    EXPECT_EQ(countdown->background(), kWhite);
    // The countdown only reads: the bells rang as without it.
    EXPECT_EQ(f.window->schedule().workList.size(), 4);
}

TEST(Countdown, AnOtherItemKeepsTheColourShownBefore)
{
    WindowFixture f(true, firstLesson);
    frmSureGosterim* countdown = openCountdown(f);
    f.clock.advance(1000);
    ASSERT_EQ(countdown->background(), kGreen);
    // A special bell marked in the list is next.
    WorkList& list = f.window->schedule().workList;
    list.insert(f.window->schedule().egMevcutItem, WorkItem { "09:40", "", "*Öğrenci Zili", "", "1|a.wav" });
    f.clock.advance(1000);
    EXPECT_EQ(countdown->heading(), heading("*Öğrenci Zili", " Kalan Süre:"));
    EXPECT_EQ(countdown->remaining(), "0:24:58");
    EXPECT_EQ(countdown->background(), kGreen);
}

TEST(Countdown, LayoutIsToggledStoredAndAppliedAtTheNextOpening)
{
    WindowFixture f(true, firstLesson);
    const QRect whole = QGuiApplication::primaryScreen()->geometry();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect small(work.right() + 1 - 200, work.bottom() + 1 - 70, 200, 70);
    frmSureGosterim* countdown = openCountdown(f);
    EXPECT_EQ(controlsWithoutAccessibleName(countdown), QStringList());
    EXPECT_EQ(countdown->geometry(), whole);
    const auto stored = [&] { return f.settings.value("tanvolet", "SureGoster", "Kucuk", "0"); };

    // A double click stores the other layout; the next tick applies it.
    QTest::mouseDClick(countdown, Qt::LeftButton);
    EXPECT_EQ(stored(), "1");
    EXPECT_EQ(countdown->geometry(), whole);
    f.clock.advance(1000);
    EXPECT_EQ(countdown->geometry(), small);
    EXPECT_TRUE(countdown->findChild<QToolButton*>("cmdTamEkran")->isVisible());
    EXPECT_FALSE(countdown->findChild<QLabel*>("Label3")->isVisible());
    QTest::mouseDClick(countdown, Qt::LeftButton);
    EXPECT_EQ(stored(), "0");
    f.clock.advance(1000);
    EXPECT_EQ(countdown->geometry(), whole);

    // The corner button applies at once.
    countdown->findChild<QToolButton*>("cmdKucukEkran")->click();
    EXPECT_EQ(stored(), "1");
    EXPECT_EQ(countdown->geometry(), small);

    // Opened again: full screen first, the stored small layout within the first second.
    QTest::keyClick(countdown, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.window->countdownIfOpen() == nullptr; }));
    countdown = openCountdown(f);
    EXPECT_EQ(countdown->geometry(), whole);
    f.clock.advance(1000);
    EXPECT_EQ(countdown->geometry(), small);
    countdown->findChild<QToolButton*>("cmdTamEkran")->click();
    EXPECT_EQ(stored(), "0");
    EXPECT_EQ(countdown->geometry(), whole);
}

TEST(Countdown, ASettingsFileThatCannotBeWrittenStillSwitchesTheLayout)
{
    WindowFixture f(true, firstLesson);
    frmSureGosterim* countdown = openCountdown(f);
    f.settings.setReadOnly(true);
    countdown->findChild<QToolButton*>("cmdKucukEkran")->click();
    EXPECT_TRUE(countdown->small());
    EXPECT_EQ(countdown->geometry().size(), QSize(200, 70));
    // And back again, by the button as by a double click: the window follows its own layout, not the
    // stored one it could not change.
    countdown->findChild<QToolButton*>("cmdTamEkran")->click();
    EXPECT_FALSE(countdown->small());
    EXPECT_EQ(countdown->geometry(), QGuiApplication::primaryScreen()->geometry());
    QTest::mouseDClick(countdown, Qt::LeftButton);
    f.clock.advance(1000);
    EXPECT_TRUE(countdown->small());
    QTest::mouseDClick(countdown, Qt::LeftButton);
    f.clock.advance(1000);
    EXPECT_FALSE(countdown->small());
    EXPECT_EQ(f.settings.value("tanvolet", "SureGoster", "Kucuk", "0"), "0");
}

TEST(Countdown, EscapeOrTheHintClosesInEitherLayout)
{
    for (const bool smallLayout : { false, true }) {
        for (const bool byHint : { false, true }) {
            SCOPED_TRACE(QString("small %1, hint %2").arg(smallLayout).arg(byHint).toStdString());
            WindowFixture f(true, [&](WindowFixture& w) {
                firstLesson(w);
                w.settings.setValue("tanvolet", "SureGoster", "Kucuk", smallLayout ? "1" : "0");
            });
            frmSureGosterim* countdown = openCountdown(f);
            f.clock.advance(1000);
            ASSERT_EQ(countdown->small(), smallLayout);
            QLabel* hint = countdown->findChild<QLabel*>("Label3");
            if (byHint && smallLayout) {
                EXPECT_FALSE(hint->isVisible()); // nothing to click in the small box
                continue;
            }
            if (byHint)
                QTest::mouseClick(hint, Qt::LeftButton);
            else
                QTest::keyClick(countdown, Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([&] { return f.window->countdownIfOpen() == nullptr; }));
            // Closing leaves the stored layout alone.
            EXPECT_EQ(f.settings.value("tanvolet", "SureGoster", "Kucuk"), smallLayout ? "1" : "0");
        }
    }
}

TEST(Countdown, StartOptionIsStoredOnClickAndOpensTheWindowOnceAtStart)
{
    {
        WindowFixture f(true, firstLesson);
        EXPECT_EQ(f.window->countdownIfOpen(), nullptr);
        auto* option = f.child<QCheckBox>("chkSureGosterimi");
        EXPECT_FALSE(option->isChecked());
        f.click("chkSureGosterimi");
        EXPECT_EQ(f.settings.value("tanvolet", "xxx", "SureGoster"), "1");
        // Independent of the layout.
        EXPECT_EQ(f.settings.value("tanvolet", "SureGoster", "Kucuk", "none"), "none");
        f.click("chkSureGosterimi");
        EXPECT_EQ(f.settings.value("tanvolet", "xxx", "SureGoster"), "0");
    }
    WindowFixture f(true, [](WindowFixture& w) {
        firstLesson(w);
        w.settings.setValue("tanvolet", "xxx", "SureGoster", "1");
    });
    EXPECT_TRUE(f.child<QCheckBox>("chkSureGosterimi")->isChecked());
    frmSureGosterim* countdown = f.window->countdownIfOpen();
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->remaining(), "1:10:00");
    // Closed by the user, it stays closed through a reload (a profile change, a new day).
    countdown->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.window->countdownIfOpen() == nullptr; }));
    f.window->DuzenIleYukle(QString());
    EXPECT_EQ(f.window->countdownIfOpen(), nullptr);
    // The button brings one window, never a second.
    f.click("cmdSureGosterim");
    frmSureGosterim* first = f.window->countdownIfOpen();
    f.click("cmdSureGosterim");
    EXPECT_EQ(f.window->countdownIfOpen(), first);
}

TEST(Countdown, OpenedAfterTheDaysLastItemSaysNoBellIsLeftOnTheNormalBackground)
{
    WindowFixture f(true, [](WindowFixture& w) {
        firstLesson(w);
        w.clock.setWallTime(QDateTime(QDate(2026, 12, 16), QTime(11, 30)));
    });
    frmSureGosterim* countdown = openCountdown(f);
    EXPECT_EQ(countdown->heading(), heading("Bugün çalacak", "zil kalmadı."));
    EXPECT_EQ(countdown->remaining(), "-");
    EXPECT_EQ(countdown->background(), kWhite);
    f.clock.advance(3000);
    EXPECT_EQ(countdown->remaining(), "-");
    EXPECT_EQ(countdown->background(), kWhite);
}
