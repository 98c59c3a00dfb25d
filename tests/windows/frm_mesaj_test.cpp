/*
 * Checks the message window from its style number to the code it returns, and the "please wait"
 * window with its animation. A style number is decoded into captions, result codes, an icon and a
 * default button. The message window is then laid out by prepare() and answered by mouse or
 * keyboard, while Mesaj() does both in one blocking call. Most tests use prepare() and show() so
 * that the window can be inspected before it is answered.
 */
#include "bell/audio/embedded_resources.h"
#include "bell/windows/frm_islem.h"
#include "bell/windows/frm_mesaj.h"
#include "tests/support/printers.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace tanvolet;

TEST(MessageStyle, DecodesButtonSetIconAndDefaultButton)
{
    // A style is a sum of button set, icon and default button. 308 is 4 + 48 + 256: set 4 gives
    // "Evet" and "Hayır", the icon is 48, and 256 makes the second button the default, index 1.
    // Captions and results run in parallel, so "Hayır" returns 7.
    const struct
    {
        int style;
        QStringList captions;
        QList<int> results;
        int icon;
        int defaultButton;
    } cases[] = {
        { 0, { "Tamam" }, { 1 }, 0, 0 },
        { 1 + 32, { "Tamam", "İptal" }, { 1, 2 }, 32, 0 },
        { 2 + 16 + 512, { "Durdur", "Yeniden Dene", "Yoksay" }, { 3, 4, 5 }, 16, 2 },
        { 3 + 256, { "Evet", "Hayır", "İptal" }, { 6, 7, 2 }, 0, 1 },
        { 308, { "Evet", "Hayır" }, { 6, 7 }, 48, 1 },
        { 5 + 64, { "Yeniden Dene", "İptal" }, { 4, 2 }, 64, 0 },
        { 48, { "Tamam" }, { 1 }, 48, 0 },
        // A default beyond the set falls back to the first button; an unknown set still offers OK.
        { 512 + 64, { "Tamam" }, { 1 }, 64, 0 },
        { 9, { "Tamam" }, { 1 }, 0, 0 },
        // Bits above the default part do not disturb the decoding.
        { 4096 + 4 + 32, { "Evet", "Hayır" }, { 6, 7 }, 32, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        const MessageStyle style = MessageStyle::decode(c.style);
        EXPECT_EQ(style.captions, c.captions);
        EXPECT_EQ(style.results, c.results);
        EXPECT_EQ(style.icon, c.icon);
        // Icons step by 16, so the picture index is the icon divided by 16: 48 gives 3, and no
        // icon gives 0.
        EXPECT_EQ(style.iconPicture(), c.icon / 16);
        EXPECT_EQ(style.defaultButton, c.defaultButton);
    }
}

namespace {

// Indexes start at 0. Buttons a style does not use still exist and are hidden, so callers can ask
// for them and check isVisible().
QPushButton* button(frmMesaj& window, int index)
{
    return window.findChild<QPushButton*>(QStringLiteral("cmdDugme_%1").arg(index));
}

} // namespace

TEST(frmMesaj, YesNoExclamationPlacesButtonsAtThirdsWithFocusOnNo)
{
    frmMesaj window;
    window.prepare("Programı kapatmak istediğinize emin misiniz?", 308, "Programı Kapatma Onayı");
    window.show();
    const int width = window.width();
    EXPECT_EQ(button(window, 0)->text(), "Evet");
    EXPECT_EQ(button(window, 1)->text(), "Hayır");
    // Two buttons have their centres at one and two thirds of the width; a single one sits at
    // half. The tolerance of 1 covers integer rounding.
    EXPECT_NEAR(button(window, 0)->geometry().center().x(), width / 3, 1);
    EXPECT_NEAR(button(window, 1)->geometry().center().x(), 2 * width / 3, 1);
    EXPECT_FALSE(button(window, 2)->isVisible());
    EXPECT_TRUE(window.findChild<QLabel*>("imgSimge")->isVisible());
    EXPECT_EQ(window.windowTitle(), "Programı Kapatma Onayı");
    // Asks the window for its own focus widget, which holds even if the window is not the active
    // one.
    EXPECT_EQ(window.focusWidget(), button(window, 1));

    QTest::mouseClick(button(window, 1), Qt::LeftButton);
    EXPECT_EQ(window.resultCode(), MesajHayir);
    EXPECT_FALSE(window.isVisible());
}

TEST(frmMesaj, InformationShowsPictureAndOneCentredOkThatReturnsOne)
{
    frmMesaj window;
    window.prepare(
        "Seçtiğiniz işlem programı kapatıp yeniden açtığınızda etkin olacaktır.", 64, "Cin/Simge Seçimi");
    window.show();
    EXPECT_TRUE(window.findChild<QLabel*>("imgSimge")->isVisible());
    EXPECT_NEAR(button(window, 0)->geometry().center().x(), window.width() / 2, 1);
    EXPECT_FALSE(button(window, 1)->isVisible());
    // Sent to the window and not to the button, so the window itself must lead Return to the OK
    // button.
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(window.resultCode(), MesajTamam);
}

TEST(frmMesaj, MultiLineTextGrowsTheWindowAndButtonsStayAboveTheBottom)
{
    frmMesaj oneLine;
    oneLine.prepare("Amfi Açma/Kapamada Problem!", 48, "Hata");
    frmMesaj threeLines;
    threeLines.prepare(
        "Amfi Açma/Kapamada Problem!\nBağlantıları kontrol ediniz.\nİkinci satırdan uzun bir üçüncü satır.",
        48, "Hata");
    // Neither window is shown: prepare() alone has to settle the sizes. The third line is the
    // longest, so the width must grow as well as the height.
    EXPECT_GT(threeLines.height(), oneLine.height());
    EXPECT_GT(threeLines.width(), oneLine.width());
    const QLabel* text = threeLines.findChild<QLabel*>("lblMesaj");
    // Integer division: 1900 / 15 is 126, so the window is 126 pixels taller than its text.
    EXPECT_EQ(threeLines.height(), text->height() + 1900 / 15);
    // QRect::bottom() is top + height - 1, hence the + 1. The button's lower edge ends 20 pixels
    // above the window's.
    EXPECT_EQ(button(threeLines, 0)->geometry().bottom() + 1, threeLines.height() - 300 / 15);
}

TEST(frmMesaj, NoIconForStyleZeroAndEnterPressesTheFirstButtonWhenNothingHasFocus)
{
    frmMesaj window;
    window.prepare("Kayıt Tamamlandı", 0, "Bilgi");
    window.show();
    EXPECT_FALSE(window.findChild<QLabel*>("imgSimge")->isVisible());

    frmMesaj question;
    question.prepare("Devam edilsin mi?", 4, "Soru");
    question.show();
    // Takes the focus away from the default button, so that Return has no focused button to press.
    question.setFocus();
    QTest::keyClick(&question, Qt::Key_Return);
    EXPECT_EQ(question.resultCode(), MesajEvet);
}

TEST(frmMesaj, EscapeAnswersCancelWhereThereIsOneAndIsIgnoredForYesNo)
{
    frmMesaj cancel;
    // Set 3 has "İptal" as its third button, so Escape has an answer to give.
    cancel.prepare("Kaydedilsin mi?", 3, "Soru");
    cancel.show();
    QTest::keyClick(&cancel, Qt::Key_Escape);
    EXPECT_EQ(cancel.resultCode(), MesajIptal);
    EXPECT_FALSE(cancel.isVisible());

    frmMesaj yesNo;
    yesNo.prepare("Silinsin mi?", 4 + 32 + 256, "UYARI");
    yesNo.show();
    QTest::keyClick(&yesNo, Qt::Key_Escape);
    EXPECT_TRUE(yesNo.isVisible());
    // 0 means not answered yet: the result codes of the buttons start at 1.
    EXPECT_EQ(yesNo.resultCode(), 0);
}

TEST(frmMesaj, MesajIsModalAndReturnsThePressedButtonsCode)
{
    frmMesaj window;
    // Queued before the call because Mesaj() blocks until a button is pressed; the timer fires
    // inside its event loop. Without it the test would hang. Set 2 has "Yoksay" at index 2.
    QTimer::singleShot(0, &window, [&] { QTest::mouseClick(button(window, 2), Qt::LeftButton); });
    EXPECT_EQ(window.Mesaj("Bağlantı kurulamadı.", 2 + 16, "Hata"), MesajYoksay);
}

TEST(frmIslem, EmptyTextReadsPleaseWaitAndTheAnimationRunsUntilClosed)
{
    QTemporaryDir dir;
    EmbeddedResources resources(dir.path());
    frmIslem window(resources);
    window.Mesaj({});
    EXPECT_EQ(window.text(), "Lütfen Bekleyiniz...");
    EXPECT_TRUE(window.isVisible());
    // The temporary folder starts empty, so the animation file must have been written there since.
    EXPECT_TRUE(QFile::exists(dir.filePath("DMFINIT.zrx")));
    EXPECT_TRUE(window.animationRunning());

    // A second call while the window is open replaces the text, with no close in between.
    window.Mesaj("Lütfen Bekleyin");
    EXPECT_EQ(window.text(), "Lütfen Bekleyin");
    window.MesajiKapat();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.animationRunning());
}
