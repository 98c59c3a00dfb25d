/*
 * Checks a notice that slides up from below the work area, rests on its bottom edge and slides off
 * the screen when its close box is used. Time comes from a manual clock, so the tests move it tick
 * by tick and can name the exact pixel after each one. The end points of the slide come from
 * noticePath(), which is tested on its own with made-up screens. A click on the notice or a
 * confirming key only emits clicked() and leaves it standing, while the close box lowers it and
 * emits nothing.
 */
#include "bell/windows/accessible_names.h"
#include "bell/windows/frm_yeni_versiyon_uyari.h"
#include "common/platform/manual_clock.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace tanvolet;

namespace {

// Has to agree with the notice's own step interval: the tests count one step of two pixels for
// each of these.
constexpr int kTickMs = 30;

// The notice of version 9.1.0.5 over a main window, on the manual clock.
struct Notice
{
    // Declared before the notice, which is given the clock, so the clock is destroyed after it.
    ManualClock clock { QDateTime(QDate(2026, 12, 16), QTime(9, 15)) };
    // Parent of the notice: it deletes the notice on destruction if that hasn't happened before,
    // so nothing here deletes it by hand.
    QWidget main;
    // A QPointer turns null when the notice deletes itself, which the close box test relies on.
    QPointer<frmYeniVersiyonUyari> notice = new frmYeniVersiyonUyari("9.1.0.5", clock, &main);
    QSignalSpy clicks { notice.data(), &frmYeniVersiyonUyari::clicked };

    QRect screen() const { return main.screen()->geometry(); }
    QRect workArea() const { return main.screen()->availableGeometry(); }
    // The count is widened before multiplying, so a large one cannot overflow an int.
    void ticks(int count) { clock.advance(qint64(count) * kTickMs); }
    // Shown and risen all the way.
    void risen()
    {
        // The rise is 93 pixels at 2 a tick, which takes 47 ticks; 100 leaves a margin and also
        // shows that it stays put afterwards.
        notice->showSliding();
        ticks(100);
    }
    QAbstractButton* closeBox() const { return notice->findChild<QAbstractButton*>("picKapat"); }
};

} // namespace

TEST(frmYeniVersiyonUyari, SaysWhichVersionExistsInAWhiteBoxWithABlueFrameAndACloseBox)
{
    Notice n;
    frmYeniVersiyonUyari& w = *n.notice;
    EXPECT_EQ(w.text(), "Tanvolet Programının 9.1.0.5 Sürümü Mevcut.\nİndirmek İçin Tıklayınız.");
    // Works out to 258 by 93 pixels, the size the path cases below use too.
    EXPECT_EQ(w.size(), QSize(3870 / 15, 1395 / 15));
    for (const Qt::WindowType flag : { Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint })
        EXPECT_TRUE(w.windowFlags().testFlag(flag)) << flag;
    ASSERT_NE(n.closeBox(), nullptr);
    EXPECT_EQ(n.closeBox()->size(), QSize(16, 16));
    EXPECT_EQ(n.closeBox()->accessibleName(), "Kapat");
    EXPECT_EQ(controlsWithoutAccessibleName(&w), QStringList());
    EXPECT_TRUE(w.accessibleName().contains("9.1.0.5"));
    // By default the notice survives its closing. Whoever wants it deleted sets the attribute, as
    // the close box test does.
    EXPECT_FALSE(w.testAttribute(Qt::WA_DeleteOnClose));

    n.risen();
    auto* label = w.findChild<QLabel*>("noticeText");
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(w.cursor().shape(), Qt::PointingHandCursor);
    // The whole text fits.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    const QImage picture = w.grab().toImage();
    ASSERT_EQ(picture.size(), w.size());
    EXPECT_EQ(picture.pixelColor(0, w.height() / 2), QColor(0x00, 0x00, 0xC0));
    EXPECT_EQ(picture.pixelColor(w.width() / 2, w.height() - 1), QColor(0x00, 0x00, 0xC0));
    // White already two pixels below the top edge, so the blue frame is at most two pixels thick
    // there.
    EXPECT_EQ(picture.pixelColor(w.width() / 2, 2), QColor(Qt::white));
    const QPoint box = n.closeBox()->geometry().topLeft();
    // The box keeps 5 pixels from the right edge: 237 + 16 + 5 = 258.
    EXPECT_EQ(box.x() + 16 + 5, w.width());
    EXPECT_EQ(box.y(), 5);
    // Just inside the top edge is the box's fill; the next check, on its left edge, finds the
    // black outline.
    EXPECT_EQ(picture.pixelColor(box + QPoint(8, 1)), QColor(0xC0, 0xFF, 0xFF));
    EXPECT_EQ(picture.pixelColor(box + QPoint(0, 8)), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(box + QPoint(4, 4)), QColor(Qt::black)); // on the X
    const QString folder = qEnvironmentVariable("TANVOLET_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(picture.save(QDir(folder).filePath("new-version-notice.png")));
    }
}

TEST(frmYeniVersiyonUyari, PathRunsFromBelowTheWorkAreaUpOntoTheTaskBar)
{
    struct Case
    {
        const char* name;
        QRect screen;
        QRect workArea;
        NoticePath path;
    };
    const QSize size(258, 93);
    // The expected values are left, startTop, restTop and goneTop. With the panel at the bottom,
    // left is 1024 - 258 = 766, the start is the work area's end at 728, the rest is 728 - 93 =
    // 635 and the notice is gone at the screen's end, 768. Left is measured from the screen and
    // not the work area, so a panel at the right still gives 766. Offsets count too: on the second
    // screen left is 1024 + 1920 - 258 = 2686.
    const Case cases[] = {
        { "panel at the bottom", { 0, 0, 1024, 768 }, { 0, 0, 1024, 728 }, { 766, 728, 635, 768 } },
        { "no panel", { 0, 0, 1024, 768 }, { 0, 0, 1024, 768 }, { 766, 768, 675, 768 } },
        { "panel at the top", { 0, 0, 1024, 768 }, { 0, 30, 1024, 738 }, { 766, 768, 675, 768 } },
        { "panel at the right", { 0, 0, 1024, 768 }, { 0, 0, 960, 768 }, { 766, 768, 675, 768 } },
        { "second screen, panel at the bottom", { 1024, 0, 1920, 1080 }, { 1024, 0, 1920, 1032 },
            { 2686, 1032, 939, 1080 } },
        { "screen below another", { 0, 768, 1280, 1024 }, { 0, 768, 1280, 992 }, { 1022, 1760, 1667, 1792 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NoticePath path = noticePath(c.screen, c.workArea, size);
        EXPECT_EQ(path.left, c.path.left);
        EXPECT_EQ(path.startTop, c.path.startTop);
        EXPECT_EQ(path.restTop, c.path.restTop);
        EXPECT_EQ(path.goneTop, c.path.goneTop);
    }
}

TEST(frmYeniVersiyonUyari, RisesTwoPixelsATickFromBelowTheWorkAreaUntilItSitsOnIt)
{
    Notice n;
    frmYeniVersiyonUyari& w = *n.notice;
    w.showSliding();
    ASSERT_TRUE(w.isVisible());
    EXPECT_TRUE(w.rising());
    EXPECT_EQ(w.geometry().right(), n.screen().right());
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row below it:
    // the notice starts just out of the work area.
    EXPECT_EQ(w.y(), n.workArea().bottom() + 1);
    const int start = w.y();
    n.ticks(1);
    EXPECT_EQ(w.y(), start - 2);
    // 93 pixels: 46 steps of 2 leave one to go, the 47th ends on the work area's bottom.
    n.ticks(45);
    EXPECT_TRUE(w.rising());
    EXPECT_EQ(w.y(), start - 92);
    n.ticks(1);
    EXPECT_FALSE(w.rising());
    EXPECT_EQ(w.geometry().bottom(), n.workArea().bottom());
    n.ticks(100);
    EXPECT_EQ(w.geometry().bottom(), n.workArea().bottom());
    EXPECT_EQ(w.geometry().right(), n.screen().right());
    EXPECT_EQ(n.clicks.count(), 0);
}

TEST(frmYeniVersiyonUyari, CloseBoxLowersItOffTheScreenThenClosesIt)
{
    for (const bool deleteOnClose : { false, true }) {
        SCOPED_TRACE(deleteOnClose ? "deleted on close" : "kept");
        Notice n;
        n.notice->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
        n.notice->showSliding();
        // Ten ticks raise it by 20 of its 93 pixels, so the close box has to turn it round from
        // where it is, without finishing the rise first.
        n.ticks(10); // still rising
        QTest::mouseClick(n.closeBox(), Qt::LeftButton);
        EXPECT_FALSE(n.notice->rising());
        EXPECT_TRUE(n.notice->lowering());
        const int from = n.notice->y();
        n.ticks(1);
        EXPECT_EQ(n.notice->y(), from + 2);
        // Half the distance to the first row below the screen, rounded up: 20 pixels take 10
        // steps, 21 take 11.
        const int steps = (n.screen().bottom() + 1 - from + 1) / 2;
        // One step is already done, so this stops one short of the end: the notice must still be
        // visible and partly on the screen. The next tick closes it.
        n.ticks(steps - 2);
        EXPECT_TRUE(n.notice->isVisible());
        EXPECT_LE(n.notice->y(), n.screen().bottom());
        n.ticks(1);
        EXPECT_FALSE(n.notice->isVisible());
        EXPECT_FALSE(n.notice->lowering());
        EXPECT_EQ(n.clicks.count(), 0);
        // Deletion on close is only posted, and no event loop runs here, so it is delivered by
        // hand. Until then the notice can still be queried, as the lines above do.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(n.notice.isNull(), deleteOnClose);
    }
}

TEST(frmYeniVersiyonUyari, AClickElsewhereOrEnterOrSpaceAsksForTheUpdateAndLeavesItOpen)
{
    struct Case
    {
        const char* name;
        // Takes the whole fixture, since some actions aim at a child and the keys go to whichever
        // widget has the focus.
        std::function<void(Notice&)> act;
        int clicks;
    };
    const Case cases[] = {
        { "click on the text",
            [](Notice& n) { QTest::mouseClick(n.notice->findChild<QLabel*>("noticeText"), Qt::LeftButton); },
            1 },
        { "click in the corner",
            [](Notice& n) {
                // A point near the lower left corner, sent to the notice itself, so clicks count
                // outside the label as well.
                QTest::mouseClick(n.notice, Qt::LeftButton, {}, QPoint(3, n.notice->height() - 3));
            },
            1 },
        { "right click", [](Notice& n) { QTest::mouseClick(n.notice, Qt::RightButton); }, 0 },
        { "Return", [](Notice& n) { QTest::keyClick(n.notice->focusWidget(), Qt::Key_Return); }, 1 },
        { "Enter", [](Notice& n) { QTest::keyClick(n.notice->focusWidget(), Qt::Key_Enter); }, 1 },
        { "Space", [](Notice& n) { QTest::keyClick(n.notice->focusWidget(), Qt::Key_Space); }, 1 },
        { "Escape", [](Notice& n) { QTest::keyClick(n.notice->focusWidget(), Qt::Key_Escape); }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new notice for each case, so the click count starts at zero and no earlier action
        // affects it.
        Notice n;
        n.risen();
        // The keys reach the notice itself, not its close box.
        ASSERT_EQ(n.notice->focusWidget(), n.notice.data());
        const QPoint place = n.notice->pos();
        c.act(n);
        EXPECT_EQ(n.clicks.count(), c.clicks);
        // Enough time for a lowering to show: had the action started one, the position would have
        // changed by now.
        n.ticks(100);
        EXPECT_TRUE(n.notice->isVisible());
        EXPECT_FALSE(n.notice->lowering());
        EXPECT_EQ(n.notice->pos(), place);
    }
}

TEST(frmYeniVersiyonUyari, TabReachesTheCloseBoxAndSpaceThereLowersTheNotice)
{
    Notice n;
    n.risen();
    QTest::keyClick(n.notice->focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(n.notice->focusWidget(), n.closeBox());
    // Space on the notice itself asks for the update, but here the close box has the focus and
    // takes the key as a press.
    QTest::keyClick(n.closeBox(), Qt::Key_Space);
    EXPECT_TRUE(n.notice->lowering());
    EXPECT_EQ(n.clicks.count(), 0);
    // Up to 200 pixels of travel, enough for the notice's 93 and a panel beneath it.
    n.ticks(100);
    EXPECT_FALSE(n.notice->isVisible());
}
