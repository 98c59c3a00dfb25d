/*
 * Checks a file against a minisign signature with libsodium and words the outcome for the user.
 * verifyRelease calls verifySignatureFile, which reads the signature and calls verifySignature;
 * each layer adds its own reasons to fail. The key and the signature text are parsed and measured
 * before the file is opened, and the trusted comment is handed out only after both signatures in
 * the text hold.
 */
#include "common/ftp/signature.h"

#include <QFile>
#include <QList>
#include <sodium.h>

namespace tanvolet {

namespace {

constexpr qsizetype kKeyIdBytes = 8;
constexpr qsizetype kAlgorithmBytes = 2;

struct PublicKey
{
    QByteArray keyId;
    QByteArray key; // crypto_sign_PUBLICKEYBYTES
};

// The base64 of a key or signature line, strictly: anything else is no key.
QByteArray decodeLine(const QByteArray& line)
{
    // Trimmed first because strict decoding would refuse a trailing blank or carriage return. A
    // failure gives an empty array, which the callers' length checks then reject.
    const auto decoded
        = QByteArray::fromBase64Encoding(line.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

bool readPublicKey(const QString& text, PublicKey* out)
{
    // A whole .pub file has the key on its last line that is not a comment.
    QByteArray line;
    for (const QByteArray& candidate : text.toUtf8().split('\n')) {
        const QByteArray trimmed = candidate.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith("untrusted comment:"))
            line = trimmed;
    }
    const QByteArray raw = decodeLine(line);
    // Two algorithm bytes, eight of key id and 32 of key make 42. The key is marked "Ed" even when
    // the signatures made with it are of the hashed "ED" kind.
    if (raw.size() != kAlgorithmBytes + kKeyIdBytes + static_cast<qsizetype>(crypto_sign_PUBLICKEYBYTES)
        || !raw.startsWith("Ed"))
        return false;
    out->keyId = raw.mid(kAlgorithmBytes, kKeyIdBytes);
    out->key = raw.mid(kAlgorithmBytes + kKeyIdBytes);
    return true;
}

// The file's own bytes (legacy "Ed" signatures) or its BLAKE2b-512 ("ED", the default since minisign 0.10),
// read in pieces for the hash.
bool signedMessage(const QString& path, bool prehashed, QByteArray* message)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A legacy signature covers the file's bytes themselves, so they are all loaded here. readAll
    // can return a part without reporting a failure, hence the look at error().
    if (!prehashed) {
        *message = file.readAll();
        return file.error() == QFileDevice::NoError;
    }
    crypto_generichash_state state;
    // No key and the full 64 bytes of output: the hash has to equal the one minisign signed, so
    // neither may change.
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(chunk.data(), chunk.size());
        // A read error must not pass for the end of the file, or the hash of a shortened file
        // would be compared.
        if (got < 0)
            return false;
        if (got == 0)
            break;
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()),
            static_cast<unsigned long long>(got));
    }
    message->resize(crypto_generichash_BYTES_MAX);
    crypto_generichash_final(
        &state, reinterpret_cast<unsigned char*>(message->data()), crypto_generichash_BYTES_MAX);
    return true;
}

// The signature and key lengths are not passed on to libsodium, which reads 64 and 32 bytes from
// the pointers. Callers must have checked both sizes before.
bool verified(const QByteArray& signature, const QByteArray& message, const QByteArray& key)
{
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
               reinterpret_cast<const unsigned char*>(message.constData()),
               static_cast<unsigned long long>(message.size()),
               reinterpret_cast<const unsigned char*>(key.constData()))
        == 0;
}

} // namespace

SignatureCheck verifySignature(
    const QString& filePath, const QByteArray& signatureText, const QString& publicKey)
{
    // The result starts as Malformed, so the early returns below need not set it.
    SignatureCheck check;
    // A repeated call returns 1, which is fine; only a negative value is a failure.
    if (sodium_init() < 0)
        return check;
    PublicKey key;
    if (!readPublicKey(publicKey, &key))
        return check;
    // untrusted comment, signature, trusted comment, global signature.
    QList<QByteArray> lines = signatureText.split('\n');
    // Only one carriage return comes off, with no further trimming: the trusted comment is signed
    // byte for byte, and losing a blank at its end would break the global signature.
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (lines.size() < 4 || !lines[0].startsWith("untrusted comment:")
        || !lines[2].startsWith("trusted comment: "))
        return check;
    const QByteArray signature = decodeLine(lines[1]);
    const QByteArray global = decodeLine(lines[3]);
    const qsizetype signatureBytes = static_cast<qsizetype>(crypto_sign_BYTES);
    // The signature line holds 2 + 8 + 64 = 74 bytes, the global one a bare 64. The slices below
    // rely on these sizes.
    if (signature.size() != kAlgorithmBytes + kKeyIdBytes + signatureBytes || global.size() != signatureBytes)
        return check;
    const QByteArray algorithm = signature.left(kAlgorithmBytes);
    if (algorithm != "Ed" && algorithm != "ED")
        return check;
    // The id only serves to tell a foreign key from a changed file; the proof is the signature
    // check further down.
    if (signature.mid(kAlgorithmBytes, kKeyIdBytes) != key.keyId) {
        check.result = SignatureCheck::Result::OtherKey;
        return check;
    }
    QByteArray message;
    if (!signedMessage(filePath, algorithm == "ED", &message)) {
        check.result = SignatureCheck::Result::FileUnreadable;
        return check;
    }
    const QByteArray bare = signature.mid(kAlgorithmBytes + kKeyIdBytes);
    const QByteArray trusted = lines[2].mid(static_cast<qsizetype>(qstrlen("trusted comment: ")));
    // The global signature covers the 64 signature bytes followed by the comment's text without
    // its prefix. This ties the comment to this signature, so a comment taken from another release
    // fails.
    if (!verified(bare, message, key.key) || !verified(global, bare + trusted, key.key)) {
        check.result = SignatureCheck::Result::BadSignature;
        return check;
    }
    check.result = SignatureCheck::Result::Valid;
    check.trustedComment = QString::fromUtf8(trusted);
    return check;
}

SignatureCheck verifySignatureFile(
    const QString& filePath, const QString& signaturePath, const QString& publicKey)
{
    QFile signature(signaturePath);
    if (!signature.open(QIODevice::ReadOnly)) {
        SignatureCheck check;
        check.result = SignatureCheck::Result::NoSignature;
        return check;
    }
    // A signature file is a few hundred bytes; a huge one is no signature.
    return verifySignature(filePath, signature.read(64 * 1024), publicKey);
}

SignatureCheck verifyRelease(const QString& filePath, const QString& signaturePath, const QString& publicKey,
    const QString& program, const QString& version)
{
    SignatureCheck check = verifySignatureFile(filePath, signaturePath, publicKey);
    if (!check.valid())
        return check;
    const QStringList words = check.trustedComment.split(u' ', Qt::SkipEmptyParts);
    const bool forThis = !words.isEmpty() && words[0].compare(program, Qt::CaseInsensitive) == 0
        && (version.isEmpty() || (words.size() > 1 && words[1] == version));
    if (!forThis)
        check.result = SignatureCheck::Result::OtherRelease;
    // For OtherRelease the trusted comment stays filled, so a caller can still see what was
    // signed.
    return check;
}

QString signatureProblemText(SignatureCheck::Result result, const QString& fileName)
{
    switch (result) {
    case SignatureCheck::Result::Valid:
        return {};
    case SignatureCheck::Result::NoSignature:
        return QStringLiteral("%1 dosyasının imzası bulunamadı. Dosya çalıştırılmadı.").arg(fileName);
    case SignatureCheck::Result::FileUnreadable:
        return QStringLiteral("%1 dosyası okunamadı. Dosya çalıştırılmadı.").arg(fileName);
    case SignatureCheck::Result::OtherRelease:
        return QStringLiteral("%1 dosyası başka bir sürüm için imzalanmış. Dosya çalıştırılmadı.")
            .arg(fileName);
    case SignatureCheck::Result::OtherKey:
    case SignatureCheck::Result::Malformed:
    case SignatureCheck::Result::BadSignature:
        // These three share the sentence after the switch, which says the signature could not be
        // confirmed.
        break;
    }
    return QStringLiteral(
        "%1 dosyasının imzası doğrulanamadı; dosya değiştirilmiş olabilir. Dosya çalıştırılmadı.")
        .arg(fileName);
}

} // namespace tanvolet
