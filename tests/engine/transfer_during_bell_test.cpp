/*
 * Runs a slow FTP download and the bell schedule side by side and checks that neither holds up the
 * other. The worker does the transfer while the test moves the schedule past a bell, and only then
 * waits for the download and compares the file.
 */
#include "common/ftp/transfer_worker.h"
#include "tests/engine/engine_day.h"
#include "tests/support/files.h"
#include "tests/support/ftp_test_server.h"

#include <QSignalSpy>

using namespace tanvolet;
using namespace tanvolet::enginetest;
using namespace tanvolet::test;

namespace {

// A release fetched from a slow server (about ten seconds) while the schedule reaches a bell: the bell rings
// at its second, the transfer goes on beside it and ends whole.
TEST_F(EngineDay, ABellDueDuringADownloadRingsOnTime)
{
    FtpTestServer server({ "--slow", "30000" });
    ASSERT_GT(server.port(), 0);
    ASSERT_TRUE(server.makeFolder("morva/Programlar/yenilemat/1.0.0.12"));
    const QByteArray release(300 * 1024, 'r');
    writeFile(server.path("morva/Programlar/yenilemat/1.0.0.12/yenilemat.rar"), release);
    QTemporaryDir local;

    const QString bell = file("ogrenci.wav", 3000);
    startAt("08:39:50", { item("08:40", "", "Öğrenci Zili", "Bekle") },
        [&](ScheduleState& s) { s.models.settings.txtDersBasladi = bell; });
    TransferWorker worker;
    // The spy and the status handler are connected before start, so no early signal is missed.
    QSignalSpy finished(&worker, &TransferWorker::finished);
    QList<TransferStatus> seen;
    QObject::connect(
        &worker, &TransferWorker::status, [&](const TransferStatus& status) { seen.append(status); });
    ASSERT_TRUE(
        worker.start({ "127.0.0.1", server.port(), "morva", "tol258", {}, true }, [&](FtpSession& ftp) {
            return ftp.FtpDosyaAl(
                "/morva/Programlar/yenilemat/1.0.0.12/yenilemat.rar", local.filePath("yenilemat.rar"));
        }));
    EXPECT_FALSE(worker.start({}, [](FtpSession&) { return true; })); // one job at a time

    // The schedule has to pass 08:41:00 while the download is still going. If the transfer had
    // ended by then, the bell would not have been tested beside it, so both checks after the bell
    // matter.
    runUntil("08:41:00");
    EXPECT_EQ(plays(), QStringList({ "08:40:00 ogrenci.wav" }));
    EXPECT_TRUE(worker.running());
    EXPECT_TRUE(finished.isEmpty());

    // wait() only sees a signal that comes after the call, which the empty spy above makes sure
    // of.
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_TRUE(finished.first().at(0).toBool()) << finished.first().at(1).toString().toStdString();
    EXPECT_EQ(readFile(local.filePath("yenilemat.rar")), release);
    ASSERT_FALSE(seen.isEmpty());
    for (const TransferStatus& status : seen)
        EXPECT_LE(status.value, status.maximum);
    // Progress must end at the full 300 x 1024 = 307200 bytes.
    EXPECT_EQ(seen.last().value, release.size());
}

} // namespace
