/*
 * Carries out the folder and file operations of one FTP account through libcurl. Each public call
 * describes its requests as Transfer objects, and perform runs each of them on a fresh handle with
 * the account's login and TLS settings. libcurl's callbacks get the Transfer as their context and
 * reach the session's status function and cancel flag through it. No connection outlives a
 * request, so the current folder exists only in m_folder and every URL is built from an absolute
 * path. After a failed request, m_lastError and m_lastFailure tell why.
 */
#include "common/ftp/ftp_session.h"

#include "common/ftp/curl_ready.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>
#include <cmath>
#include <curl/curl.h>

namespace tanvolet {

namespace {

// Splits at the slashes first so that they stay separators and only the steps are encoded: "a
// b/c#" becomes "a%20b/c%23".
QString percentEncodedPath(const QString& path)
{
    QStringList steps;
    for (const QString& step : path.split(u'/'))
        steps.append(QString::fromLatin1(QUrl::toPercentEncoding(step)));
    return steps.join(u'/');
}

// "12,35" with the Turkish decimal comma.
QString twoDecimals(double value)
{
    QString text = QString::number(std::round(value * 100.0) / 100.0, 'f', 2);
    text.replace(u'.', u',');
    return text;
}

// Owns the handle and both command lists for one request. libcurl does not copy the lists, so they
// must live until the request has ended; the destructor frees them on every way out of perform.
struct CurlHandle
{
    CURL* handle = curl_easy_init();
    curl_slist* quote = nullptr;
    curl_slist* postQuote = nullptr;
    ~CurlHandle()
    {
        curl_slist_free_all(quote);
        curl_slist_free_all(postQuote);
        if (handle)
            curl_easy_cleanup(handle);
    }
};

} // namespace

// The output and input files are borrowed from the caller's stack and must outlive perform. A
// total of 0 means the size is unknown, and reported starts at -1 so that a first count of 0 still
// counts as news.
struct FtpSession::Transfer
{
    enum class Kind { Command, Download, Upload, Listing };
    Kind kind = Kind::Command;
    QString url;
    bool noBody = false;
    QByteArray customRequest;
    QList<QByteArray> quote;
    QList<QByteArray> postQuote;
    bool createFolders = false;
    QSaveFile* output = nullptr;
    QFile* input = nullptr;
    QByteArray body; // a listing's text
    qint64 total = 0;
    qint64 reported = -1;
    CURLcode result = CURLE_OK;
    long responseCode = 0;
    curl_off_t contentLength = -1;
    FtpSession* session = nullptr;
};

namespace {

// Sorts libcurl's codes into the few causes the session tells apart. A cancelled transfer and a
// missing remote file both end up as Other.
FtpSession::Failure failureOf(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        return FtpSession::Failure::NoConnection;
    case CURLE_LOGIN_DENIED:
        return FtpSession::Failure::LoginRefused;
    case CURLE_USE_SSL_FAILED:
        return FtpSession::Failure::TlsRefused;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return FtpSession::Failure::CertificateUntrusted;
    default:
        return FtpSession::Failure::Other;
    }
}

// Data goes to the output file when there is one and is gathered in body otherwise. Returning a
// count other than the one received makes libcurl end the transfer with a write error, which is
// how a full disk stops a download.
size_t writeBody(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<FtpSession::Transfer*>(context);
    const size_t bytes = size * count;
    if (transfer->output)
        return transfer->output->write(data, static_cast<qint64>(bytes)) == static_cast<qint64>(bytes) ? bytes
                                                                                                       : 0;
    transfer->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

// A return of 0 tells libcurl that the upload is at its end, so a read error has to be told apart
// and sent as an abort. Otherwise a file cut short by the error would pass for a finished one.
size_t readBody(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<FtpSession::Transfer*>(context);
    const qint64 got = transfer->input->read(data, static_cast<qint64>(size * count));
    return got < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(got);
}

} // namespace

FtpSession::FtpSession(FtpAccount account)
    : m_account(std::move(account))
{
    // The global set-up has to come before the first curl_easy_init, which perform makes.
    curlReady();
}

FtpSession::~FtpSession() = default;

// Plain joining works because m_folder ends with a slash at all times: it starts as "/" and
// FtpKlasorSec adds the slash before storing a new one.
QString FtpSession::absolute(const QString& path) const
{
    if (path.startsWith(u'/'))
        return path;
    return m_folder + path;
}

QString FtpSession::url(const QString& path, bool folder) const
{
    QString full = absolute(path);
    if (folder && !full.endsWith(u'/'))
        full += u'/';
    // "%2F" after the host: the path is from the server's root, not from the login folder.
    return QStringLiteral("ftp://") + m_account.host + u':' + QString::number(m_account.port)
        + QStringLiteral("/%2F") + percentEncodedPath(full.mid(1));
}

// Runs one request from login to end and blocks meanwhile. The failure kind is cleared at the
// start, while the error text is only replaced by a new failure, so after a success m_lastError
// may still hold an older one.
bool FtpSession::perform(Transfer& transfer)
{
    CurlHandle curl;
    if (!curl.handle) {
        m_lastError = QStringLiteral("libcurl could not start");
        m_lastFailure = Failure::Other;
        return false;
    }
    transfer.session = this;
    m_lastFailure = Failure::None;
    CURL* h = curl.handle;
    const QByteArray url = transfer.url.toUtf8();
    const QByteArray user = m_account.user.toUtf8();
    const QByteArray password = m_account.password.toUtf8();
    const QByteArray caFile = QFile::encodeName(m_account.caFile);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    // CURLUSESSL_TRY goes on in clear text when the server refuses TLS. CURLUSESSL_ALL makes the
    // request fail with CURLE_USE_SSL_FAILED instead, which failureOf reports as TlsRefused.
    curl_easy_setopt(
        h, CURLOPT_USE_SSL, static_cast<long>(m_account.allowPlain ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    // Keeps libcurl from using signals for its timeouts, which is needed when requests run on a
    // worker thread.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 15L);
    // A server that stops sending is given up after a minute rather than waited for forever.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
    // One CWD goes to the whole folder path at once, and the file commands then name the file
    // alone. The rename after an upload relies on this.
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    if (transfer.noBody)
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    if (!transfer.customRequest.isEmpty())
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, transfer.customRequest.constData());
    for (const QByteArray& command : std::as_const(transfer.quote))
        curl.quote = curl_slist_append(curl.quote, command.constData());
    for (const QByteArray& command : std::as_const(transfer.postQuote))
        curl.postQuote = curl_slist_append(curl.postQuote, command.constData());
    if (curl.quote)
        curl_easy_setopt(h, CURLOPT_QUOTE, curl.quote);
    if (curl.postQuote)
        curl_easy_setopt(h, CURLOPT_POSTQUOTE, curl.postQuote);
    if (transfer.createFolders)
        curl_easy_setopt(h, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    if (transfer.kind == Transfer::Kind::Upload) {
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, &readBody);
        curl_easy_setopt(h, CURLOPT_READDATA, &transfer);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(transfer.total));
    }
    // libcurl calls the progress function only with this switched off, and cancelling works
    // through that function.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(
        h, CURLOPT_XFERINFOFUNCTION,
        +[](void* context, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t,
             curl_off_t uploaded) -> int {
            auto* t = static_cast<Transfer*>(context);
            FtpSession* self = t->session;
            // Tested before anything else so that commands and listings can be cancelled too. A
            // non-zero return makes curl_easy_perform fail, and as nothing here clears the flag,
            // later requests stop the same way.
            if (self->m_cancelled->load())
                return 1;
            if (!self->m_status || (t->kind != Transfer::Kind::Download && t->kind != Transfer::Kind::Upload))
                return 0;
            // A size the probe could not learn, as the transfer's reply gives it.
            if (t->kind == Transfer::Kind::Download && t->total <= 0 && downloadTotal > 0)
                t->total = downloadTotal;
            const qint64 count = t->kind == Transfer::Kind::Download ? downloaded : uploaded;
            // libcurl calls this repeatedly even when no bytes have moved, so an unchanged count
            // is not reported again.
            if (count == t->reported)
                return 0;
            t->reported = count;
            TransferStatus status;
            status.maximum = t->total;
            // The value is held at the maximum in case more bytes arrive than were announced; with
            // an unknown total the bare count is passed. At 1536 of 2048 bytes a download's line
            // says "1 / 2 KB", by whole division, and an upload's "1,50 / 2,00 KB".
            status.value = t->total > 0 ? std::min<qint64>(count, t->total) : count;
            status.line = t->kind == Transfer::Kind::Download
                ? QStringLiteral("%1 / %2 KB tamamlandı.").arg(count / 1024).arg(t->total / 1024)
                : QStringLiteral("%1 / %2 KB tamamlandı")
                      .arg(twoDecimals(static_cast<double>(count) / 1024.0),
                          twoDecimals(static_cast<double>(t->total) / 1024.0));
            self->m_status(status);
            return 0;
        });
    // The debug function calls m_status without testing it, so it is installed only when one is
    // set. It also takes the place of libcurl's own verbose output on stderr, and it passes on
    // byte counts, not the text of commands or replies.
    if (m_requestLines && m_status) {
        curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(h, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(
            h, CURLOPT_DEBUGFUNCTION,
            +[](CURL*, curl_infotype type, char* data, size_t size, void* context) -> int {
                auto* self = static_cast<FtpSession*>(context);
                // The login line is not repeated, not even its length.
                if (type == CURLINFO_HEADER_OUT
                    && !QByteArray(data, static_cast<qsizetype>(size)).startsWith("PASS"))
                    self->m_status({ QStringLiteral("İstek gönderiliyor: %1 bytes").arg(size), 0, 0 });
                else if (type == CURLINFO_HEADER_IN)
                    self->m_status({ QStringLiteral("Cevap alındı: %1 bytes").arg(size), 0, 0 });
                return 0;
            });
    }
    transfer.result = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &transfer.responseCode);
    // Stays at -1 when the server gave no size.
    curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &transfer.contentLength);
    if (transfer.result != CURLE_OK) {
        m_lastError = QString::fromUtf8(curl_easy_strerror(transfer.result));
        m_lastFailure = failureOf(transfer.result);
    }
    return transfer.result == CURLE_OK;
}

// Logs in and enters the root folder without transferring anything, which tries out the address,
// the login and TLS. The connection is not kept for later calls.
bool FtpSession::FtpBaglan()
{
    Transfer t;
    t.url = url(QStringLiteral("/"), true);
    t.noBody = true;
    return perform(t);
}

// Asks the server to enter the folder first and stores it only on success, so a refused folder
// leaves the current one in force.
bool FtpSession::FtpKlasorSec(const QString& folder)
{
    Transfer t;
    QString target = absolute(folder);
    if (!target.endsWith(u'/'))
        target += u'/';
    t.url = url(target, true);
    t.noBody = true;
    if (!perform(t))
        return false;
    m_folder = target;
    return true;
}

bool FtpSession::FtpKlasorOlustur(const QString& name)
{
    // Every missing step of the path, from the root down; a step that is there is left as it is.
    const QStringList steps = absolute(name).split(u'/', Qt::SkipEmptyParts);
    QString path;
    for (const QString& step : steps) {
        // For "/a/b" the rounds try "/a" and then "/a/b", so a parent exists before its child is
        // made.
        path += u'/' + step;
        Transfer probe;
        probe.url = url(path, true);
        probe.noBody = true;
        // Any failed probe leads to an attempt to create the step; if the cause was something
        // else, such as a lost connection, the MKD request decides the result.
        if (perform(probe))
            continue;
        Transfer make;
        make.url = url(QStringLiteral("/"), true);
        make.noBody = true;
        // The command goes out as raw UTF-8 text, not percent-encoded like a URL, and with the
        // full path, so it does not depend on the folder the login starts in.
        make.quote = { ("MKD " + path).toUtf8() };
        if (!perform(make))
            return false;
    }
    return true;
}

bool FtpSession::FtpDosyaAl(const QString& remote, const QString& local)
{
    // Its size first; a file that is not there leaves the local one alone. A server that does not know SIZE
    // leaves the size unknown: the transfer then tells it (or it stays unknown), and a missing file is one
    // the server says is missing when it is asked for.
    Transfer probe;
    probe.url = url(remote, false);
    probe.noBody = true;
    if (!perform(probe))
        return false;
    // Opened only after the probe succeeded. QSaveFile writes to a temporary file and puts it in
    // place of the target at commit, so a broken transfer leaves the old file as it was.
    QSaveFile file(local);
    if (!file.open(QIODevice::WriteOnly)) {
        m_lastError = file.errorString();
        return false;
    }
    Transfer t;
    t.kind = Transfer::Kind::Download;
    t.url = probe.url;
    // An unknown size arrives as -1 and becomes 0, which lets the progress function fill in the
    // total later.
    t.total = std::max<qint64>(0, probe.contentLength);
    t.output = &file;
    if (m_status)
        m_status({ QString(), 0, t.total });
    if (!perform(t)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Uploads under a temporary name and renames at the end. For "/a/b/x.arj" the folder is "/a/b/",
// the data goes to "x.arj.part" and the rename gives it the name "x.arj".
bool FtpSession::FtpDosyaGonder(const QString& local, const QString& remote)
{
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = file.errorString();
        return false;
    }
    const QString target = absolute(remote);
    const QString name = target.section(u'/', -1);
    const QString part = name + QStringLiteral(".part");
    // Every missing step of the folder, not only the last one.
    const QString folder = target.left(target.size() - name.size());
    // The root has no steps to create, so it is passed over.
    if (folder != QLatin1String("/") && !FtpKlasorOlustur(folder))
        return false;
    Transfer t;
    t.kind = Transfer::Kind::Upload;
    t.url = url(target.left(target.size() - name.size()) + part, false);
    t.input = &file;
    t.total = file.size();
    t.createFolders = true;
    // Renamed once it arrived whole: the server never holds half a file under the real name.
    t.postQuote = { ("RNFR " + part).toUtf8(), ("RNTO " + name).toUtf8() };
    if (m_status)
        m_status({ QString(), 0, t.total });
    return perform(t);
}

// An empty folder gives an empty list; only when both requests fail is there no list at all.
std::optional<QList<FtpEntry>> FtpSession::FtpKlasorListele()
{
    Transfer t;
    t.kind = Transfer::Kind::Listing;
    t.url = url(m_folder, true);
    t.customRequest = "MLSD";
    if (perform(t))
        return parseFtpListing(t.body, true);
    // Any failure of MLSD leads here, not just an unknown command. Without a custom request
    // libcurl sends LIST for a folder URL, and the other parser reads the reply.
    Transfer list;
    list.kind = Transfer::Kind::Listing;
    list.url = t.url;
    if (perform(list))
        return parseFtpListing(list.body, false);
    return std::nullopt;
}

} // namespace tanvolet
