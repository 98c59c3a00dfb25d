/*
 * Fetches web addresses over libcurl and judges from such fetches whether the connection is there
 * and whether it is fast. One helper, get, makes every request; the public functions differ only
 * in where the answer goes: a file, memory or nowhere. The speed check times one download and
 * remembers its verdict in m_verdict, so the network is used again only after a reset.
 */
#include "common/ftp/internet_check.h"

#include "common/ftp/curl_ready.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <curl/curl.h>

namespace tanvolet {

namespace {

constexpr qint64 kFastEnoughMs = 5000;

// A null context means that only success matters: the bytes are reported as taken and dropped. A
// short write returns 0, which makes libcurl stop with an error.
size_t intoFile(char* data, size_t size, size_t count, void* context)
{
    auto* file = static_cast<QIODevice*>(context);
    const qint64 bytes = static_cast<qint64>(size * count);
    if (!file)
        return size * count;
    return file->write(data, bytes) == bytes ? size * count : 0;
}

bool get(const QString& url, QIODevice* file, int timeoutSeconds)
{
    CURL* curl = curlReady() ? curl_easy_init() : nullptr;
    if (!curl)
        return false;
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Limits the whole request, connecting and redirects included, not just the time without data.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Makes an HTTP status of 400 or above a failure; without it an error page would count as a
    // successful fetch.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Never an answer kept by a cache on the way.
    curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &intoFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result == CURLE_OK;
}

} // namespace

// The file at path is replaced only at commit, so a failed or timed-out download leaves an earlier
// one untouched.
bool httpDownload(const QString& url, const QString& path, int timeoutSeconds)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!get(url, &file, timeoutSeconds)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<QByteArray> httpGet(const QString& url, int timeoutSeconds, qint64 limit)
{
    QBuffer answer;
    answer.open(QIODevice::WriteOnly);
    if (!get(url, &answer, timeoutSeconds) || answer.size() > limit)
        return std::nullopt;
    return answer.data();
}

bool httpOpens(const QString& url, int timeoutSeconds)
{
    return get(url, nullptr, timeoutSeconds);
}

InternetSpeed::InternetSpeed(
    QString homePage, QString speedTestUrl, QString scratchFile, std::function<qint64()> monotonicMs)
    : m_homePage(std::move(homePage))
    , m_speedTestUrl(std::move(speedTestUrl))
    , m_scratchFile(std::move(scratchFile))
    , m_monotonicMs(std::move(monotonicMs))
{
    if (!m_monotonicMs) {
        // Stands in when the caller gives no clock. The timer starts at the first reading, which
        // is therefore about 0, and it sits in a shared_ptr because std::function needs a copyable
        // closure.
        m_monotonicMs = [clock = std::make_shared<QElapsedTimer>()] {
            if (!clock->isValid())
                clock->start();
            return clock->elapsed();
        };
    }
}

bool InternetSpeed::InternetHizliMi(bool reset)
{
    if (reset)
        m_verdict.clear();
    if (m_verdict == QLatin1String("hizli"))
        return true;
    if (m_verdict == QLatin1String("yavas"))
        return false;
    // Slow until the test proves otherwise: a test that fails in any way leaves it so for the run.
    m_verdict = QStringLiteral("yavas");
    // The result is not used. The request comes before the start time is taken, so it does not
    // count towards the measured time.
    httpOpens(m_homePage, 10);
    const qint64 start = m_monotonicMs();
    const bool arrived = httpDownload(m_speedTestUrl, m_scratchFile, 10);
    if (!arrived)
        return false;
    QFile::remove(m_scratchFile);
    // Complete arrival is not enough: 4999 ms counts as fast, while 5000 ms up to the 10-second
    // limit leaves the verdict at slow.
    if (m_monotonicMs() - start >= kFastEnoughMs)
        return false;
    m_verdict = QStringLiteral("hizli");
    return true;
}

bool InternetVarMi(const QString& publicSite)
{
    return httpOpens(publicSite, 10);
}

} // namespace tanvolet
