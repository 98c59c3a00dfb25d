/*
 * Records from a test tone into a temporary folder and checks the window's status line, level
 * meter, messages and finished file. Two kinds of time run side by side: the elapsed seconds come
 * from a clock the test moves by hand, while the sound and the end of a recording arrive in real
 * time and have to be waited for. A recording that succeeds is announced with its path, and one
 * that fails gives a single warning and leaves no file. The last test follows a recording from the
 * announcements page into its file box.
 */
#include "bell/audio/media_duration.h"
#include "bell/editing/frm_anons_kayit.h"
#include "bell/windows/accessible_names.h"
#include "common/platform/manual_clock.h"
#include "tests/support/fakes.h"
#include "tests/support/files.h"
#include "tests/support/recording.h"
#include "tests/support/scripted_message_service.h"
#include "tests/support/window_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// The window on a test tone, its questions answered from a script, on a clock that moves when told.
struct RecordingWindow
{
    QTemporaryDir dir;
    ManualClock clock { QDateTime(QDate(2026, 12, 16), QTime(9, 15)) };
    MemoryEventLog log { clock };
    ScriptedMessageService messages;
    frmAnonsKayit window { clock, clock, messages, log };
    QStringList recorded;

    explicit RecordingWindow(const QByteArray& source = "audiotestsrc is-live=true")
    {
        // The members are built before this line runs, so the window has to look up its source
        // when a recording begins, not when it is constructed.
        qputenv("TANVOLET_AUDIO_SOURCE", source);
        QObject::connect(
            &window, &frmAnonsKayit::recorded, [this](const QString& path) { recorded.append(path); });
    }
    // The variable belongs to the whole process and would otherwise reach the tests that run
    // afterwards.
    ~RecordingWindow() { qunsetenv("TANVOLET_AUDIO_SOURCE"); }
    template <typename T> T* child(const char* name) const
    {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(std::string("no child ") + name);
        return found;
    }
    QString status() const { return child<QLabel>("lblKayitDurumu")->text(); }
};

TEST(frmAnonsKayit, HoldsItsControlsEachNamedForScreenReaders)
{
    RecordingWindow w;
    EXPECT_EQ(w.window.windowTitle(), "Mikrofonla Anons Kaydet");
    EXPECT_TRUE(w.window.isWindow());
    EXPECT_EQ(w.child<QPushButton>("cmdKaydiDurdur")->text(), "Kaydı Durdur");
    const QProgressBar* meter = w.child<QProgressBar>("prgSeviye");
    EXPECT_EQ(std::pair(meter->minimum(), meter->maximum()), std::pair(0, 100));
    EXPECT_FALSE(meter->isTextVisible());
    EXPECT_TRUE(controlsWithoutAccessibleName(&w.window).isEmpty());
    EXPECT_EQ(w.child<QPushButton>("cmdKaydiDurdur")->accessibleName(), "Kaydı Durdur");
    EXPECT_EQ(meter->accessibleName(), "Mikrofon Ses Seviyesi");
}

TEST(frmAnonsKayit, RecordsUntilStoppedByItsButtonOrItsFrame)
{
    // Closing the window by its frame must end and keep the recording just as the button does, not
    // throw it away.
    for (const bool byButton : { true, false }) {
        SCOPED_TRACE(byButton ? "Kaydı Durdur" : "frame");
        RecordingWindow w;
        const QString folder = w.dir.filePath("Anonslar");
        // The folder does not exist yet; begin has to make it.
        ASSERT_TRUE(w.window.begin(folder));
        EXPECT_TRUE(w.window.isVisible());
        EXPECT_EQ(w.status(), "Kaydediliyor... 00:00");
        w.clock.advance(7000);
        EXPECT_EQ(w.status(), "Kaydediliyor... 00:07");
        // 7 seconds and 61 more are 68, shown as 01:08.
        w.clock.advance(61000);
        EXPECT_EQ(w.status(), "Kaydediliyor... 01:08");
        // The meter moves only when sound has come in. Waiting for it also makes sure there is
        // something to store, so that the length checked below is above zero.
        ASSERT_TRUE(eventually([&] { return w.child<QProgressBar>("prgSeviye")->value() > 0; }));

        if (byButton)
            QTest::mouseClick(w.child<QPushButton>("cmdKaydiDurdur"), Qt::LeftButton);
        else
            w.window.close();
        // The file is finished after the click or close returns, so the signal with its path is
        // waited for.
        ASSERT_TRUE(eventually([&] { return w.recorded.size() == 1; }));
        EXPECT_FALSE(w.window.isVisible());
        EXPECT_EQ(QFileInfo(w.recorded[0]).absolutePath(), folder);
        EXPECT_TRUE(readWav(w.recorded[0]).consistent);
        EXPECT_GT(mediaDurationMs(w.recorded[0]), 0);
        EXPECT_TRUE(w.messages.shown.isEmpty());
    }
}

TEST(frmAnonsKayit, FailureIsShownAsAWarningAndTheWindowClosed)
{
    const struct
    {
        const char* what;
        QByteArray source;
        bool begins; // the failure comes later, from the running recording
    } cases[] = {
        { "folder cannot be made", "audiotestsrc is-live=true", false },
        { "sound server unreachable", "pulsesrc server=/nonexistent", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingWindow w(c.source);
        // A plain file stands where the parent folder would be, so "dosya/Anonslar" cannot be
        // created.
        ASSERT_TRUE(writeFile(w.dir.filePath("dosya"), "x"));
        const QString folder = w.dir.filePath(c.begins ? "Anonslar" : "dosya/Anonslar");
        // A folder that cannot be made is reported at once by false. An unreachable sound server
        // shows only after begin has returned true, so that failure must come through the message.
        EXPECT_EQ(w.window.begin(folder), c.begins);
        ASSERT_TRUE(eventually([&] { return w.messages.shown.size() == 1; }));
        EXPECT_EQ(w.messages.shown[0].title, "Uyarı");
        EXPECT_EQ(w.messages.shown[0].style, 48);
        EXPECT_TRUE(w.messages.shown[0].text.startsWith(c.begins ? "Mikrofondan" : "Kayıt klasörü"))
            << w.messages.shown[0].text.toStdString();
        EXPECT_FALSE(w.window.isVisible());
        EXPECT_TRUE(w.recorded.isEmpty());
        // A failed start may not leave an empty or half-written recording behind. The list is also
        // empty when the folder was never made.
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    }
}

} // namespace

// The button of the announcements page records into the picker's folder and the new file stands in the
// announcement's file box, ready to be added.
TEST(frmAnonsKayit, TheAnnouncementsPageButtonPutsTheRecordingIntoItsFileBox)
{
    qputenv("TANVOLET_AUDIO_SOURCE", "audiotestsrc is-live=true");
    WindowFixture f;
    const QString folder = f.folder.file("Anonslarımız");
    // Stored with a closing slash, in the form in which the picker keeps its folder.
    f.settings.setValue("Tanvolet", "SesDosyasiYeri", "Anonslar", folder + "/");
    f.click("cmdMikrofonlaAnonsKaydet");
    frmAnonsKayit* recording = f.window->recordingWindowIfOpen();
    ASSERT_NE(recording, nullptr);
    EXPECT_TRUE(recording->isVisible());
    f.clock.advance(1000);
    // As above, sound must have arrived before the stop.
    ASSERT_TRUE(eventually([&] { return recording->findChild<QProgressBar*>("prgSeviye")->value() > 0; }));
    QTest::mouseClick(recording->findChild<QPushButton*>("cmdKaydiDurdur"), Qt::LeftButton);
    auto* box = f.child<QComboBox>("txtAnons");
    // The path reaches the box only when the recording is finished, so an empty box means it is
    // still being written.
    ASSERT_TRUE(eventually([&] { return !box->currentText().isEmpty(); }));
    qunsetenv("TANVOLET_AUDIO_SOURCE");
    // absolutePath gives the folder without a closing slash, so it is compared with the name as it
    // was before the slash was added.
    EXPECT_EQ(QFileInfo(box->currentText()).absolutePath(), folder);
    EXPECT_TRUE(readWav(box->currentText()).consistent);
    EXPECT_FALSE(recording->isVisible());
    EXPECT_TRUE(f.messages.shown.isEmpty());
}
