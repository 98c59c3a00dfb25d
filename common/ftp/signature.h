#pragma once

#include <QByteArray>
#include <QString>

namespace tanvolet {

// A detached signature in the minisign format: the maker signs each release file with their secret key, the
// programs verify it against the maker's public key before they run or install anything downloaded.
struct SignatureCheck
{
    enum class Result {
        Valid,
        NoSignature, // the signature file is missing or cannot be read
        Malformed, // the key or the signature is not in the expected form
        OtherKey, // signed, but with a key other than the one trusted
        BadSignature, // the file (or the trusted comment) is not what was signed
        FileUnreadable,
        OtherRelease, // a valid signature, but made for another program or another release of it
    };
    Result result = Result::Malformed;
    QString trustedComment; // the signed comment, when the signature is valid

    bool valid() const { return result == Result::Valid; }
};

// publicKey: the key's base64 text (the second line of a .pub file, or the line alone). signatureText: the
// whole .minisig file. The file is read in pieces: a large archive is never held in memory.
SignatureCheck verifySignature(
    const QString& filePath, const QByteArray& signatureText, const QString& publicKey);
// The same with the signature read from signaturePath (normally filePath + ".minisig").
SignatureCheck verifySignatureFile(
    const QString& filePath, const QString& signaturePath, const QString& publicKey);

// The check of a file that must be one release: valid, and its trusted comment starts with the program's
// name and, when given, the version ("tanvolet 1.2.0.34", as `minisign -S -t "tanvolet 1.2.0.34"` writes
// it). A signed file of another program or an older release served in place of this one is OtherRelease.
SignatureCheck verifyRelease(const QString& filePath, const QString& signaturePath, const QString& publicKey,
    const QString& program, const QString& version = {});

// The Turkish sentence for a result other than Valid, naming the file.
QString signatureProblemText(SignatureCheck::Result result, const QString& fileName);

} // namespace tanvolet
