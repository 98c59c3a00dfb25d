/*
 * Gathers the FTP and web locations the programs use. load reads the settings from the store once,
 * with a default where the stored text is blank, and returns a plain value, so a later change in
 * the store needs another load. The FTP path builders are fixed patterns that need no loaded
 * settings; the web address builders extend webBase or releaseQuery and so rely on load having
 * filled them.
 */
#include "common/ftp/maker_servers.h"

#include "common/platform/settings_store.h"

#include <QUrl>

namespace tanvolet {

namespace {

const QString kApplication = QStringLiteral("Tanvolet");
const QString kSection = QStringLiteral("Sunucular");

QString withSlash(QString address)
{
    if (!address.endsWith(u'/'))
        address += u'/';
    return address;
}

// A folder name of the school: one path element, nothing that climbs out of the school folders.
QString safeFolderName(const QString& name)
{
    const QString trimmed = name.trimmed();
    // A name that could leave its folder is refused whole, not repaired: "a/b" and ".." both give
    // an empty name, the same as no setting.
    if (trimmed == QLatin1String(".") || trimmed == QLatin1String("..") || trimmed.contains(u'/')
        || trimmed.contains(u'\\'))
        return {};
    return trimmed;
}

} // namespace

MakerServers MakerServers::load(const SettingsStore& settings)
{
    const auto value = [&](const char* key, const QString& fallback) {
        const QString stored = settings.value(kApplication, kSection, QString::fromLatin1(key)).trimmed();
        return stored.isEmpty() ? fallback : stored;
    };
    MakerServers servers;
    servers.ftpHost = value("FtpSunucu", QStringLiteral("ftp.morvadelka.com.tr"));
    bool portOk = false;
    const int port = value("FtpPort", QStringLiteral("21")).toInt(&portOk);
    // Text that is no number and numbers out of range fall back: "21x" and "70000" give 21, "2121"
    // stays.
    servers.ftpPort = portOk && port > 0 && port < 65536 ? port : 21;
    servers.ftpUser = value("FtpKullanici", QStringLiteral("morva"));
    servers.ftpPassword = value("FtpSifre", QStringLiteral("tol258"));
    servers.webBase = withSlash(value("WebAdresi", QStringLiteral("https://www.morvadelka.com.tr/")));
    // The default is built on webBase, so webBase must be set first.
    servers.releaseQuery
        = value("SurumSorgusu", servers.webBase + QStringLiteral("programreklam/guncelsurum.php?program="));
    servers.publicSite = value("GenelSite", QStringLiteral("https://www.debian.org/"));
    // Read without the helper, as there is no default: an empty folder must stay empty.
    servers.schoolFolder
        = safeFolderName(settings.value(kApplication, kSection, QStringLiteral("OkulKlasoru")));
    servers.publicKey = value("ImzaAnahtari", kMakerPublicKey);
    // Only the exact text "1" allows clear text; "true" does not.
    servers.allowPlainFtp = value("SifresizFtpIzni", QStringLiteral("0")) == QLatin1String("1");
    return servers;
}

QString MakerServers::releaseArchive(const QString& key, const QString& version)
{
    return QStringLiteral("/morva/Programlar/%1/%2/%1.arj").arg(key, version);
}

QString MakerServers::companionFolder(const QString& program)
{
    return QStringLiteral("/morva/Programlar/") + program.toLower();
}

QString MakerServers::companionArchive(const QString& program, const QString& version)
{
    const QString name = program.toLower();
    return QStringLiteral("/morva/Programlar/%1/%2/%1.rar").arg(name, version);
}

QString MakerServers::databaseFolder(const QString& schoolFolder, const QString& key)
{
    return QStringLiteral("/morva/Veritabanlari/okullar/%1/%2").arg(schoolFolder, key);
}

QString MakerServers::versionQueryUrl(const QString& key) const
{
    return webBase
        + QStringLiteral("programreklam/%1/kurumunversiyonunual.php?program=%2")
              .arg(key, QString::fromLatin1(QUrl::toPercentEncoding(key)));
}

QString MakerServers::releaseQueryUrl(const QString& key) const
{
    // A stored query must stop where the key belongs, as the default does after "program=".
    return releaseQuery + QString::fromLatin1(QUrl::toPercentEncoding(key));
}

QString MakerServers::speedTestUrl() const
{
    return webBase + QStringLiteral("global.download.hiz.testi.jpg");
}

QString MakerServers::supportToolUrl() const
{
    return webBase + QStringLiteral("yardimat");
}

} // namespace tanvolet
