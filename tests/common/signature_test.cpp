/*
 * Checks the verification of minisign signatures with keys and signatures the tests make
 * themselves. verifySignature takes the signature as bytes, verifySignatureFile takes the path of
 * a signature file, and verifyRelease also compares the signed comment with a program and version.
 * A Signer shows the public key of the pair made last, while sign picks the secret key by its
 * name, so an earlier pair can still sign.
 */
#include "common/ftp/signature.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"
#include "tests/support/signer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

TEST(Signature, AcceptsOnlyTheUntouchedFileSignedWithTheTrustedKey)
{
    Signer signer;
    ASSERT_TRUE(signer.makeKeys("maker"));
    // 16 bytes of text and 200000 more, so the byte changed at 100000 lies far from both ends and
    // a check of only the beginning or the end would miss it.
    const QByteArray release = QByteArray("release archive ") + QByteArray(200000, 'x');
    // Minisign has two forms: the legacy one signs the file's bytes, the prehashed one signs their
    // hash. Both have to be accepted.
    for (const bool legacy : { false, true }) {
        SCOPED_TRACE(legacy ? "legacy signature" : "prehashed signature");
        const QString path = signer.file(legacy ? "old.rar" : "new.rar", release);
        ASSERT_TRUE(signer.sign("maker", path, legacy));
        const SignatureCheck good = verifySignatureFile(path, path + ".minisig", signer.publicKeyText);
        EXPECT_EQ(good.result, SignatureCheck::Result::Valid);
        EXPECT_EQ(good.trustedComment, "Tanvolet 1.2.0");

        // One byte changed in the middle of the archive.
        QByteArray tampered = release;
        tampered[100000] = 'y';
        writeFile(path, tampered);
        EXPECT_EQ(verifySignatureFile(path, path + ".minisig", signer.publicKeyText).result,
            SignatureCheck::Result::BadSignature);
        // Put back, so that the next failure can come only from the edited comment.
        writeFile(path, release);

        // The trusted comment edited (an old release passed off as a new one).
        QByteArray signature = readFile(path + ".minisig");
        // The archive and its own signature still match here. What fails is the global signature,
        // which covers that signature together with the trusted comment.
        signature.replace("Tanvolet 1.2.0", "Tanvolet 9.9.9");
        EXPECT_EQ(verifySignature(path, signature, signer.publicKeyText).result,
            SignatureCheck::Result::BadSignature);
    }
}

TEST(Signature, RefusesOtherKeysMissingSignaturesAndMalformedInput)
{
    Signer signer;
    ASSERT_TRUE(signer.makeKeys("maker"));
    // Copied now, because the next makeKeys replaces publicKeyText.
    const QString makerKey = signer.publicKeyText;
    ASSERT_TRUE(signer.makeKeys("stranger"));
    const QString path = signer.file("yenilemat.rar", "program");
    ASSERT_TRUE(signer.sign("stranger", path));
    // The signature is good for the stranger's key, so the result is OtherKey; BadSignature is for
    // content that does not match.
    EXPECT_EQ(
        verifySignatureFile(path, path + ".minisig", makerKey).result, SignatureCheck::Result::OtherKey);

    const QString unsigned_ = signer.file("unsigned.rar", "program");
    EXPECT_EQ(verifySignatureFile(unsigned_, unsigned_ + ".minisig", makerKey).result,
        SignatureCheck::Result::NoSignature);

    // Replaces the signature the stranger made for the same file.
    ASSERT_TRUE(signer.sign("maker", path));
    const QByteArray signature = readFile(path + ".minisig");
    EXPECT_EQ(verifySignature(path, signature, makerKey).result, SignatureCheck::Result::Valid);
    // The key as a bare line is taken too; a damaged one is not.
    const QString bareKey = makerKey.split('\n').value(1);
    EXPECT_EQ(verifySignature(path, signature, bareKey).result, SignatureCheck::Result::Valid);
    // Each case spoils either the signature or the key and leaves the other good, so Malformed can
    // come only from the spoilt one. A signature has four lines, untrusted comment, signature,
    // trusted comment and global signature; mid(0, 3) cuts off the last.
    const struct
    {
        const char* what;
        QByteArray signature;
        QString key;
    } malformed[] = {
        { "empty signature", {}, makerKey },
        { "signature without its global part", signature.split('\n').mid(0, 3).join('\n'), makerKey },
        { "signature line not base64",
            signature.split('\n').value(0) + "\n!!!\n" + signature.split('\n').value(2) + "\n"
                + signature.split('\n').value(3),
            makerKey },
        { "key cut short", signature, bareKey.left(20) },
        { "no key", signature, QString() },
    };
    for (const auto& c : malformed) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(verifySignature(path, c.signature, c.key).result, SignatureCheck::Result::Malformed);
    }
    // Signature and key are in order here, so the missing file itself is what gets reported.
    EXPECT_EQ(verifySignature(signer.dir.filePath("gone.rar"), signature, makerKey).result,
        SignatureCheck::Result::FileUnreadable);
}

TEST(Signature, ProblemsAreToldInTurkishNamingTheFile)
{
    // Whatever the reason, the text begins with the file's name and ends by saying that the file
    // was not run.
    for (const auto result : { SignatureCheck::Result::NoSignature, SignatureCheck::Result::OtherKey,
             SignatureCheck::Result::BadSignature, SignatureCheck::Result::Malformed,
             SignatureCheck::Result::FileUnreadable }) {
        const QString text = signatureProblemText(result, "Destek.rar");
        EXPECT_TRUE(text.startsWith("Destek.rar dosya")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("Dosya çalıştırılmadı.")) << text.toStdString();
    }
    // A valid file has no problem to tell, so the text is empty.
    EXPECT_TRUE(signatureProblemText(SignatureCheck::Result::Valid, "Destek.rar").isEmpty());
}

TEST(Signature, AReleaseMustBeSignedForItsProgramAndVersion)
{
    Signer signer;
    ASSERT_TRUE(signer.makeKeys("maker"));
    const QString path = signer.file("tanvolet.arj", "release");
    // The comment has to begin with the program's name, in any case of letters, followed by the
    // exact version; words after that are allowed. In the last case the missing space makes name
    // and version one word, which matches neither.
    const struct
    {
        const char* comment;
        SignatureCheck::Result result;
    } cases[] = { { "tanvolet 1.2.0.34", SignatureCheck::Result::Valid },
        { "TANVOLET 1.2.0.34 yayın notu", SignatureCheck::Result::Valid },
        { "tanvolet 1.2.0.33", SignatureCheck::Result::OtherRelease },
        { "tanvolet", SignatureCheck::Result::OtherRelease },
        { "yenilemat 1.2.0.34", SignatureCheck::Result::OtherRelease },
        { "tanvolet1.2.0.34", SignatureCheck::Result::OtherRelease } };
    for (const auto& c : cases) {
        // Signed anew for each comment, so the signature itself is good and the comment alone
        // decides.
        ASSERT_TRUE(signer.sign("maker", path, false, c.comment));
        EXPECT_EQ(verifyRelease(path, path + ".minisig", signer.publicKeyText, "tanvolet", "1.2.0.34").result,
            c.result)
            << c.comment;
    }
    // Without a version only the program's name counts; a bad signature stays a bad signature.
    ASSERT_TRUE(signer.sign("maker", path, false, "yardimat 3.1"));
    EXPECT_TRUE(verifyRelease(path, path + ".minisig", signer.publicKeyText, "yardimat").valid());
    // The comment still names yardimat, so only the changed content can fail the next check.
    writeFile(path, "changed");
    EXPECT_EQ(verifyRelease(path, path + ".minisig", signer.publicKeyText, "yardimat").result,
        SignatureCheck::Result::BadSignature);
    EXPECT_EQ(signatureProblemText(SignatureCheck::Result::OtherRelease, "tanvolet.arj"),
        "tanvolet.arj dosyası başka bir sürüm için imzalanmış. Dosya çalıştırılmadı.");
}
