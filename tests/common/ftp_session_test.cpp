#include "common/ftp/ftp_session.h"
#include "tests/support/files.h"
#include "tests/support/ftp_test_server.h"
#include "tests/support/printers.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// The test server speaks plain FTP unless started with --tls.
FtpAccount accountOf(const FtpTestServer& server, const QString& password = "tol258")
{
    // The empty field is the certificate file and the final true allows plain FTP. The default
    // password is the one the server accepts.
    return { "127.0.0.1", server.port(), "morva", password, {}, true };
}

} // namespace

TEST(FtpSession, ListsTheReleaseFoldersAndFetchesAFileWithItsProgress)
{
    FtpTestServer server;
    ASSERT_GT(server.port(), 0);
    ASSERT_TRUE(server.makeFolder("morva/Programlar/yenilemat/1.0.0.3"));
    ASSERT_TRUE(server.makeFolder("morva/Programlar/yenilemat/1.0.0.12"));
    // 307217 bytes: 17 more than a whole number of KB, so the last piece of the transfer is a
    // short one.
    const QByteArray release(300 * 1024 + 17, 'r');
    writeFile(server.path("morva/Programlar/yenilemat/1.0.0.12/yenilemat.rar"), release);

    FtpSession ftp(accountOf(server));
    QList<TransferStatus> seen;
    ftp.setStatus([&](const TransferStatus& status) { seen.append(status); });
    ASSERT_TRUE(ftp.FtpBaglan()) << ftp.lastError().toStdString();
    ASSERT_TRUE(ftp.FtpKlasorSec("/morva/Programlar/yenilemat"));
    const auto listing = ftp.FtpKlasorListele();
    ASSERT_TRUE(listing.has_value());
    QStringList names;
    for (const FtpEntry& entry : *listing)
        names.append(entry.name + (entry.folder ? "/" : ""));
    names.sort();
    EXPECT_EQ(names, QStringList({ "1.0.0.12/", "1.0.0.3/" }));

    QTemporaryDir local;
    // A relative name, taken from the folder selected above; the file name in the next call is
    // relative in the same way.
    ASSERT_TRUE(ftp.FtpKlasorSec("1.0.0.12"));
    ASSERT_TRUE(ftp.FtpDosyaAl("yenilemat.rar", local.filePath("yenilemat.rar")));
    EXPECT_EQ(readFile(local.filePath("yenilemat.rar")), release);
    ASSERT_FALSE(seen.isEmpty());
    // The callback was set before connecting and listing, so a progress report from those steps
    // with another maximum would fail here too.
    for (const TransferStatus& status : seen) {
        EXPECT_EQ(status.maximum, release.size());
        EXPECT_LE(status.value, status.maximum);
    }
    EXPECT_EQ(seen.last().value, release.size());
    // 307217 / 1024 is 300.02, shown with three digits as 300.
    EXPECT_EQ(seen.last().line, "300 / 300 KB tamamlandı.");
}

TEST(FtpSession, AMissingFileOrAWrongPasswordLeavesTheLocalFileAlone)
{
    FtpTestServer server;
    ASSERT_GT(server.port(), 0);
    ASSERT_TRUE(server.makeFolder("morva/Programlar"));
    QTemporaryDir local;
    writeFile(local.filePath("yenilemat.rar"), "the copy we have");

    FtpSession ftp(accountOf(server));
    ASSERT_TRUE(ftp.FtpBaglan());
    // The local file already exists, so a fetch that emptied it before knowing that the remote
    // file is there would lose the copy.
    EXPECT_FALSE(ftp.FtpDosyaAl("/morva/Programlar/yok.rar", local.filePath("yenilemat.rar")));
    EXPECT_FALSE(ftp.FtpKlasorSec("/morva/Yok"));
    // A refused folder change must leave the current folder as it was, or later relative names
    // would point to the wrong place.
    EXPECT_EQ(ftp.currentFolder(), "/");
    EXPECT_EQ(readFile(local.filePath("yenilemat.rar")), "the copy we have");

    FtpSession wrong(accountOf(server, "yanlis"));
    EXPECT_FALSE(wrong.FtpBaglan());
    EXPECT_EQ(wrong.lastFailure(), FtpSession::Failure::LoginRefused);
    // The error text must not repeat the password that was tried.
    EXPECT_FALSE(wrong.lastError().contains("yanlis"));
    // A fetch on a session whose login was refused fails as well, again without touching the local
    // file.
    EXPECT_FALSE(wrong.FtpDosyaAl("/morva/Programlar/x", local.filePath("yenilemat.rar")));
    EXPECT_EQ(readFile(local.filePath("yenilemat.rar")), "the copy we have");
}

TEST(FtpSession, AServerWithoutSizeStillDeliversAndStillSaysWhenAFileIsMissing)
{
    // Without a size the session cannot learn beforehand whether a file exists or how long it is;
    // the transfer itself has to show it.
    FtpTestServer server({ "--no-size" });
    ASSERT_GT(server.port(), 0);
    ASSERT_TRUE(server.makeFolder("morva/Programlar/tanvolet/1.0.0.9"));
    const QByteArray release(200 * 1024 + 5, 'r');
    writeFile(server.path("morva/Programlar/tanvolet/1.0.0.9/tanvolet.arj"), release);
    QTemporaryDir local;
    writeFile(local.filePath("tanvolet.arj"), "the copy we have");

    FtpSession ftp(accountOf(server));
    qint64 last = 0;
    ftp.setStatus([&](const TransferStatus& status) { last = status.value; });
    ASSERT_TRUE(ftp.FtpBaglan());
    // The missing file comes first on purpose: the fetch after it, on the same session, shows that
    // the failure left the connection usable.
    EXPECT_FALSE(
        ftp.FtpDosyaAl("/morva/Programlar/tanvolet/1.0.0.9/yok.arj", local.filePath("tanvolet.arj")));
    EXPECT_EQ(readFile(local.filePath("tanvolet.arj")), "the copy we have");
    ASSERT_TRUE(
        ftp.FtpDosyaAl("/morva/Programlar/tanvolet/1.0.0.9/tanvolet.arj", local.filePath("tanvolet.arj")))
        << ftp.lastError().toStdString();
    EXPECT_EQ(readFile(local.filePath("tanvolet.arj")), release);
    EXPECT_EQ(last, release.size());
}

TEST(FtpSession, SendsADatabaseCopyIntoFoldersMadeOnDemandWhole)
{
    FtpTestServer server;
    ASSERT_GT(server.port(), 0);
    QTemporaryDir local;
    const QByteArray copy(70 * 1024 + 5, 'd');
    writeFile(local.filePath("kopya.arj"), copy);

    FtpSession ftp(accountOf(server));
    QList<TransferStatus> seen;
    ftp.setStatus([&](const TransferStatus& status) { seen.append(status); });
    ASSERT_TRUE(ftp.FtpBaglan());
    // Nothing was made on the server beforehand, so each level of this path has to be created,
    // including a name with a blank and a non-ASCII letter.
    ASSERT_TRUE(ftp.FtpKlasorOlustur("/morva/Veritabanlari/okullar/Atatürk Lisesi/tanvolet"));
    EXPECT_TRUE(QFileInfo(server.path("morva/Veritabanlari/okullar/Atatürk Lisesi/tanvolet")).isDir());
    ASSERT_TRUE(ftp.FtpDosyaGonder(
        local.filePath("kopya.arj"), "/morva/Veritabanlari/okullar/Atatürk Lisesi/tanvolet/20261213.arj"))
        << ftp.lastError().toStdString();
    EXPECT_EQ(
        readFile(server.path("morva/Veritabanlari/okullar/Atatürk Lisesi/tanvolet/20261213.arj")), copy);
    // No file with the .part suffix may remain beside the finished copy.
    EXPECT_FALSE(QFileInfo::exists(
        server.path("morva/Veritabanlari/okullar/Atatürk Lisesi/tanvolet/20261213.arj.part")));
    ASSERT_FALSE(seen.isEmpty());
    for (const TransferStatus& status : seen)
        EXPECT_LE(status.value, status.maximum);
    // 71685 / 1024 is 70.005. Uploads show two decimals and no full stop, unlike the download line
    // in the first test.
    EXPECT_EQ(seen.last().line, "70,00 / 70,00 KB tamamlandı");
    // A folder that is already there counts as made.
    EXPECT_TRUE(ftp.FtpKlasorOlustur("/morva/Veritabanlari")) << ftp.lastError().toStdString();
}

TEST(FtpSession, AServerThatRequiresTlsIsSpokenToOverTlsAndOnlyWithATrustedCertificate)
{
    // A certificate of the test's own for 127.0.0.1, made with openssl.
    QTemporaryDir keys;
    const QString pem = keys.filePath("sunucu.pem");
    const QString certificate = keys.filePath("sunucu.crt");
    QProcess openssl;
    openssl.start("openssl",
        { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", pem, "-out", certificate, "-days", "2",
            "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1" });
    ASSERT_TRUE(openssl.waitForFinished(60000) && openssl.exitCode() == 0);
    // The server gets a single file, so the certificate is appended to the private key.
    writeFile(pem, readFile(pem) + readFile(certificate));

    FtpTestServer server({ "--tls", pem });
    ASSERT_GT(server.port(), 0);
    ASSERT_TRUE(server.makeFolder("morva/Programlar/yenilemat/1.0.0.3"));
    writeFile(server.path("morva/Programlar/yenilemat/1.0.0.3/yenilemat.rar"), "release");

    // TLS is required by default: the account that allows no plain server speaks to this one.
    FtpAccount account = accountOf(server);
    // The certificate is self-signed, so it serves as its own authority.
    account.caFile = certificate;
    account.allowPlain = false;
    FtpSession ftp(account);
    ASSERT_TRUE(ftp.FtpBaglan()) << ftp.lastError().toStdString();
    ASSERT_TRUE(ftp.FtpKlasorSec("/morva/Programlar/yenilemat"));
    const auto listing = ftp.FtpKlasorListele();
    ASSERT_TRUE(listing.has_value()) << ftp.lastError().toStdString();
    ASSERT_EQ(listing->size(), 1);
    EXPECT_EQ(listing->first().name, "1.0.0.3");
    QTemporaryDir local;
    ASSERT_TRUE(ftp.FtpDosyaAl("1.0.0.3/yenilemat.rar", local.filePath("yenilemat.rar")))
        << ftp.lastError().toStdString();
    EXPECT_EQ(readFile(local.filePath("yenilemat.rar")), "release");
    writeFile(local.filePath("kopya.arj"), "database copy");
    // None of the folders below /morva/Veritabanlari was made in this test: sending a file creates
    // the missing ones itself.
    ASSERT_TRUE(
        ftp.FtpDosyaGonder(local.filePath("kopya.arj"), "/morva/Veritabanlari/okullar/x/tanvolet/kopya.arj"))
        << ftp.lastError().toStdString();
    EXPECT_EQ(readFile(server.path("morva/Veritabanlari/okullar/x/tanvolet/kopya.arj")), "database copy");

    // The same server without its certificate trusted: nothing is said to it, not even the password.
    FtpSession stranger(accountOf(server));
    // This account allows plain FTP, yet an untrusted certificate ends the attempt; it is no
    // reason to fall back to an unencrypted login.
    EXPECT_FALSE(stranger.FtpBaglan());
    EXPECT_EQ(stranger.lastFailure(), FtpSession::Failure::CertificateUntrusted);
}

TEST(FtpSession, AServerThatRefusesTlsIsGivenNothingUnlessPlainFtpIsAllowed)
{
    FtpTestServer server;
    ASSERT_GT(server.port(), 0);
    ASSERT_TRUE(server.makeFolder("morva/Programlar/tanvolet"));
    QTemporaryDir local;
    writeFile(local.filePath("kopya.arj"), "the school's database");
    FtpAccount account = accountOf(server);
    account.allowPlain = false;
    FtpSession required(account);
    EXPECT_FALSE(required.FtpBaglan());
    EXPECT_EQ(required.lastFailure(), FtpSession::Failure::TlsRefused);
    // Sending must not get round the refusal either; the check on the server's disk confirms that
    // nothing arrived.
    EXPECT_FALSE(
        required.FtpDosyaGonder(local.filePath("kopya.arj"), "/morva/Programlar/tanvolet/kopya.arj"));
    EXPECT_FALSE(QFileInfo::exists(server.path("morva/Programlar/tanvolet/kopya.arj")));
    FtpSession allowed(accountOf(server));
    // No FtpBaglan() before this: sending connects by itself when needed.
    EXPECT_TRUE(allowed.FtpDosyaGonder(local.filePath("kopya.arj"), "/morva/Programlar/tanvolet/kopya.arj"));
}
