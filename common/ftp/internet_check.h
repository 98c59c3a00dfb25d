#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace tanvolet {

// Fetches url into path (replaced only when the whole answer arrived, with a success status), waiting at most
// timeoutSeconds. Blocking: call it off the thread that rings the bells.
bool httpDownload(const QString& url, const QString& path, int timeoutSeconds);
// The answer of url (a success status within timeoutSeconds, at most limit bytes); none otherwise.
std::optional<QByteArray> httpGet(const QString& url, int timeoutSeconds, qint64 limit = 64 * 1024);
// Whether url answers with a success status within timeoutSeconds; the answer itself is dropped.
bool httpOpens(const QString& url, int timeoutSeconds);

// Whether the internet is worth using in this run: the maker's home page is opened (10 s at the most), then
// the speed-test picture must arrive within 5 s. The first test decides for the whole run unless reset.
class InternetSpeed
{
public:
    // homePage, speedTestUrl: the maker's addresses; scratchFile: where the picture is put (and removed).
    InternetSpeed(QString homePage, QString speedTestUrl, QString scratchFile,
        std::function<qint64()> monotonicMs = {});

    bool InternetHizliMi(bool reset);
    // "" (not tested yet), "hizli" or "yavas".
    QString verdict() const { return m_verdict; }

private:
    QString m_homePage;
    QString m_speedTestUrl;
    QString m_scratchFile;
    std::function<qint64()> m_monotonicMs;
    QString m_verdict;
};

// Whether a public web page can be opened (the updater's test before it starts).
bool InternetVarMi(const QString& publicSite);

} // namespace tanvolet
