/*
 * Drives the small refresh window through its calls and checks what the user sees at each step. A
 * program name is set first, then showChecking() brings up the window with one frame,
 * showUpdating() swaps in the other, and addStatus() feeds a list and a bar. A new showChecking()
 * clears both for the next round. The child widgets are found by object name, so renaming one in
 * the window breaks these tests. Some checks read the laid-out or painted window, which is why the
 * window is shown before they run.
 */
#include "bell/windows/accessible_names.h"
#include "bell/windows/frm_servis_guncelleme_progress.h"
#include "common/ftp/ftp_session.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace tanvolet;

namespace {

QStringList lines(const frmServisGuncellemeProgress& w)
{
    // The list is used without a null check, so the window must have a child list named List1.
    QStringList shown;
    const auto* list = w.findChild<QListWidget*>("List1");
    for (int i = 0; i < list->count(); ++i)
        shown.append(list->item(i)->text());
    return shown;
}

// A close request as the window manager sends it (Alt+F4, a panel's close entry).
void closeFromWindowManager(QWidget& w)
{
    // The event goes to the native window handle and not through QWidget::close(), because the
    // window treats the two differently: the last part of the close test expects close() to
    // succeed where this request is refused. The handle exists only once the window has been
    // shown.
    QCloseEvent event;
    QCoreApplication::sendEvent(w.windowHandle(), &event);
}

// Labels shown smaller than their text needs.
QStringList clippedLabels(const QWidget& w)
{
    // Collects object names rather than a bool, so a failed comparison with the empty list prints
    // which labels are cut.
    QStringList clipped;
    for (const QLabel* label : w.findChildren<QLabel*>()) {
        // Labels of the hidden frame are skipped. That is why the check runs once for each frame,
        // while that frame is showing.
        if (label->isVisible()
            && (label->width() < label->sizeHint().width() || label->height() < label->sizeHint().height()))
            clipped.append(label->objectName());
    }
    return clipped;
}

} // namespace

TEST(frmServisGuncellemeProgress, ShowsTheCheckingFrameThenTheUpdatingFrameInTheMiddleOfTheScreen)
{
    QWidget main;
    main.show();
    frmServisGuncellemeProgress w(&main);
    // The name is set twice so that the captions must follow the latest one and keep nothing of
    // the first.
    w.setProgramName("Alimat");
    w.setProgramName("Yenilemat");
    EXPECT_EQ(w.checkingCaption(), "Yenilemat Versiyonu Kontrol Ediliyor");
    EXPECT_EQ(w.updatingCaption(), "Yenilemat Güncelleniyor");

    w.showChecking();
    ASSERT_TRUE(w.isVisible());
    auto* giris = w.findChild<QWidget*>("FrameGiris");
    auto* guncelle = w.findChild<QWidget*>("FrameServisGuncelle");
    ASSERT_TRUE(giris && guncelle);
    EXPECT_TRUE(giris->isVisible());
    EXPECT_FALSE(guncelle->isVisible());
    EXPECT_FALSE(w.updatingShown());
    EXPECT_EQ(giris->findChild<QLabel*>("checkingTitle")->text(), "Yenilemat Versiyonu Kontrol Ediliyor");
    EXPECT_EQ(giris->findChild<QLabel*>("waitText")->text(), "Lütfen Bekleyiniz...");
    // Works out to 482 by 112 pixels.
    EXPECT_EQ(w.size(), QSize(7230 / 15, 1680 / 15));
    // The length adds the x and y differences, so the centre may be one pixel off in one direction
    // but not in both. QRect::center() rounds to whole pixels, hence the tolerance.
    EXPECT_LE((w.geometry().center() - main.screen()->geometry().center()).manhattanLength(), 1);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    // Kept above the main window by the window manager.
    EXPECT_EQ(w.windowHandle()->transientParent(), main.windowHandle());
    EXPECT_EQ(clippedLabels(w), QStringList());
    // Kept to compare with the second frame below: both must fill the same area, so the swap
    // doesn't make the content jump.
    const QRect frameArea = giris->geometry();

    w.showUpdating();
    EXPECT_TRUE(w.updatingShown());
    EXPECT_TRUE(guncelle->isVisible());
    EXPECT_FALSE(giris->isVisible());
    EXPECT_EQ(guncelle->geometry(), frameArea);
    EXPECT_EQ(guncelle->findChild<QLabel*>("updatingTitle")->text(), "Yenilemat Güncelleniyor");
    EXPECT_EQ(controlsWithoutAccessibleName(&w), QStringList());
    EXPECT_EQ(clippedLabels(w), QStringList());
}

TEST(frmServisGuncellemeProgress, StatusLinesGoToTheListAndTheBarNeverPassesItsMaximum)
{
    // One report as input (line, value, maximum) and the bar's expected state after it.
    struct Step
    {
        const char* line;
        qint64 value;
        qint64 maximum;
        int barValue;
        int barMaximum;
    };
    // The rows run in order on one window, so each starts from the state the previous one left.
    // 13400 of 12288 is capped at 12288, and the following report of 0 of 0 still finds 12288. A
    // value of -5 is raised to 0. An int ends at 2147483647, so 6000000000 is divided by 3 to give
    // 2000000000, and 3000000000 becomes 1000000000, still half.
    const Step steps[] = {
        // libcurl's first report: nothing is known yet.
        { "", 0, 0, 0, 100 },
        { "İstek gönderiliyor: 57 bytes", 0, 0, 0, 100 },
        { "0 / 12 KB tamamlandı.", 0, 12288, 0, 12288 },
        { "", 6144, 12288, 6144, 12288 },
        // More arrived than was announced.
        { "13 / 12 KB tamamlandı.", 13400, 12288, 12288, 12288 },
        // A report without a size leaves the bar.
        { "Lütfen bekleyin... ", 0, 0, 12288, 12288 },
        { "", -5, 100, 0, 100 },
        // 6 GB, beyond the bar's int: coarser steps, the same share.
        { "", 3'000'000'000, 6'000'000'000, 1'000'000'000, 2'000'000'000 },
    };
    frmServisGuncellemeProgress w;
    w.setProgramName("Yenilemat");
    w.showChecking();
    w.showUpdating();
    auto* bar = w.findChild<QProgressBar*>("ProgressBar1");
    QStringList expected;
    for (const Step& step : steps) {
        SCOPED_TRACE(QString("%1 %2/%3").arg(step.line).arg(step.value).arg(step.maximum).toStdString());
        w.addStatus({ QString::fromUtf8(step.line), step.value, step.maximum });
        // A report with an empty line moves the bar but adds no row, so the expected list grows
        // only for rows that have text.
        if (*step.line)
            expected.append(QString::fromUtf8(step.line));
        EXPECT_EQ(lines(w), expected);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), step.barMaximum);
        EXPECT_EQ(bar->value(), step.barValue);
    }

    // A long transfer: the newest line is in sight.
    for (int kb = 1; kb <= 20; ++kb)
        w.addStatus({ QString("%1 / 20 KB tamamlandı.").arg(kb), kb * 1024, 20 * 1024 });
    auto* list = w.findChild<QListWidget*>("List1");
    // visualItemRect() answers in viewport coordinates, so it can be compared with the viewport's
    // own rectangle. Only the row's centre has to be inside, which allows a row cut slightly at
    // the edge.
    const QRect newest = list->visualItemRect(list->item(list->count() - 1));
    EXPECT_TRUE(list->viewport()->rect().contains(newest.center())) << newest.y();

    // The next refresh starts empty.
    w.showChecking();
    EXPECT_EQ(lines(w), QStringList());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->maximum(), 100);
}

TEST(frmServisGuncellemeProgress, TheUserCannotCloseItWhileItWorks)
{
    QWidget main;
    main.show();
    frmServisGuncellemeProgress w(&main);
    w.setProgramName("Verimat");
    w.showChecking();
    w.showUpdating();
    QTest::keyClick(&w, Qt::Key_Escape);
    // Escape is sent to the list as well, since a key the list doesn't handle travels up to the
    // window.
    QTest::keyClick(w.findChild<QListWidget*>("List1"), Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    closeFromWindowManager(w);
    EXPECT_TRUE(w.isVisible());

    // The same request that was refused above now goes through, so the permission decides and not
    // the way the request arrives.
    w.allowClose(true);
    closeFromWindowManager(w);
    EXPECT_FALSE(w.isVisible());

    // The program itself ends the window whenever it must (the bell program closing).
    w.allowClose(false);
    w.showChecking();
    // close() succeeds although allowClose(false) is in force: the lock holds back the user, not
    // the program.
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
}

TEST(frmServisGuncellemeProgress, PictureShowsAWhiteFrameOnNavyWithHalfTheBar)
{
    frmServisGuncellemeProgress w;
    w.setProgramName("Yenilemat");
    w.showChecking();
    w.showUpdating();
    w.addStatus({ "İstek gönderiliyor: 57 bytes", 0, 0 });
    // 612 KB is 626688 bytes and 1224 KB is 1253376, so the bar stands at exactly half. The points
    // sampled below, at a quarter and three quarters of its width, then lie clearly on either side
    // of the edge.
    w.addStatus({ "612 / 1224 KB tamamlandı.", 626688, 1253376 });
    const QImage picture = w.grab().toImage();
    // The positions below are widget coordinates used directly on the picture, which only works
    // when both have the same size.
    ASSERT_EQ(picture.size(), w.size());
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(0x00, 0x00, 0x80));
    EXPECT_EQ(picture.pixelColor(w.width() - 3, w.height() - 3), QColor(0x00, 0x00, 0x80));
    const auto* frame = w.findChild<QWidget*>("FrameServisGuncelle");
    EXPECT_EQ(picture.pixelColor(frame->mapTo(&w, QPoint(frame->width() - 4, 4))), QColor(Qt::white));
    // The filled half of the bar and the empty half differ.
    const auto* bar = w.findChild<QProgressBar*>("ProgressBar1");
    const QPoint filled = bar->mapTo(&w, QPoint(bar->width() / 4, bar->height() / 2));
    const QPoint empty = bar->mapTo(&w, QPoint(bar->width() * 3 / 4, bar->height() / 2));
    EXPECT_NE(picture.pixelColor(filled), picture.pixelColor(empty));
    EXPECT_EQ(clippedLabels(w), QStringList());
    // The picture is written only when this variable names a folder; an ordinary run leaves no
    // file behind. The folder has to exist, because saving doesn't create it.
    const QString folder = qEnvironmentVariable("TANVOLET_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(picture.save(QDir(folder).filePath("companion-refresh.png")));
    }
}
