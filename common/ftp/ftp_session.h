#pragma once

#include "common/ftp/ftp_listing.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace tanvolet {

struct FtpAccount
{
    QString host;
    int port = 21;
    QString user;
    QString password;
    // Certificates to trust besides the system's (a test server's own); empty: the system's only.
    QString caFile;
    // Whether a server that refuses TLS may be spoken to in clear text (the account and the files would cross
    // the network readable by anyone on the way); off: such a server is refused.
    bool allowPlain = false;
};

// What a transfer reports as it goes: a status line (may be empty) and the progress bar's value and maximum.
struct TransferStatus
{
    QString line;
    qint64 value = 0;
    qint64 maximum = 0;
};

// One account on the maker's FTP server, used from one thread at a time. Every call blocks until it is done
// (the bell program runs it on a worker thread, never on the one that rings the bells). Unless the account
// allows a plain server, TLS is required: a server (or a man in the middle) that refuses it is given nothing.
// Passive mode, binary transfers. The password never appears in a status line or a log.
class FtpSession
{
public:
    explicit FtpSession(FtpAccount account);
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Status lines and progress, called on the calling thread during transfers.
    void setStatus(std::function<void(const TransferStatus&)> status) { m_status = std::move(status); }
    // A report of the caller's own (a step of its work) through the same channel.
    void reportStatus(const TransferStatus& status)
    {
        if (m_status)
            m_status(status);
    }
    // The bell program's chatter ("İstek gönderiliyor: n bytes", "Cevap alındı: n bytes") besides progress.
    void setRequestLines(bool on) { m_requestLines = on; }
    // Stops a transfer in progress as soon as possible, and every later one (any thread).
    void cancel() { m_cancelled->store(true); }
    // The flag cancel() sets, shared with whoever may cancel from outside (a worker's owner).
    void shareCancelFlag(std::shared_ptr<std::atomic<bool>> flag) { m_cancelled = std::move(flag); }

    bool FtpBaglan();
    // The current folder: absolute ("/morva/Programlar") or relative to the current one.
    bool FtpKlasorSec(const QString& folder);
    // Creates a folder in the current one (an existing one counts as created).
    bool FtpKlasorOlustur(const QString& name);
    // Fetches a remote file (relative to the current folder, or absolute) to local, replacing it only when
    // the whole file arrived; false, with local untouched, when the remote file does not exist.
    bool FtpDosyaAl(const QString& remote, const QString& local);
    // Sends local as remote; the remote file appears only once it arrived whole; missing folders are created.
    bool FtpDosyaGonder(const QString& local, const QString& remote);
    // The current folder's entries (MLSD where the server has it, else LIST); none when it cannot be listed.
    std::optional<QList<FtpEntry>> FtpKlasorListele();

    QString currentFolder() const { return m_folder; }
    // The last failure, for the log (never holds the password).
    QString lastError() const { return m_lastError; }
    // Why the last request failed, in the terms a person can act on.
    enum class Failure { None, NoConnection, LoginRefused, TlsRefused, CertificateUntrusted, Other };
    Failure lastFailure() const { return m_lastFailure; }

    // One request's state, handed to libcurl's callbacks.
    struct Transfer;

private:
    QString url(const QString& path, bool folder) const;
    QString absolute(const QString& path) const;
    bool perform(Transfer& transfer);

    FtpAccount m_account;
    QString m_folder = QStringLiteral("/");
    QString m_lastError;
    Failure m_lastFailure = Failure::None;
    std::function<void(const TransferStatus&)> m_status;
    bool m_requestLines = false;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
};

} // namespace tanvolet
