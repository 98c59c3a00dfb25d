#include "bell/store/database.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <atomic>

namespace tanvolet {

namespace {

QString nextConnectionName()
{
    static std::atomic<int> counter { 0 };
    return QStringLiteral("tanvolet-db-%1").arg(++counter);
}

const QString kMissing
    = QStringLiteral("Veritabanı dosyası bulunamadı:\n%1\n\n"
                     "Teslim edilen veritabanını oluşturmak için: tanvolet --create-database");
const QString kUnreadable = QStringLiteral("Veritabanı dosyası okunamıyor:\n%1");
const QString kDamaged = QStringLiteral("Veritabanı dosyası bozuk veya geçerli bir veritabanı değil:\n%1");
const QString kReadOnly = QStringLiteral("Veritabanı dosyasına yazılamıyor (salt okunur):\n%1");
const QString kInUse
    = QStringLiteral("Veritabanı dosyası şu anda başka bir program tarafından kullanılıyor:\n%1\n\n"
                     "O program kapandığında Tanvolet'i yeniden başlatın.");

} // namespace

bool isWritable(const QFileInfo& info)
{
    // A file or folder without any write bit was made read-only on purpose; respect that even for root.
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return info.isWritable() && (info.permissions() & anyWrite);
}

Database::Database(QString filePath)
    : m_filePath(std::move(filePath))
    , m_connectionName(nextConnectionName())
{ }

Database::~Database()
{
    close();
}

QString Database::checkFile(const QString& filePath)
{
    const QFileInfo info(filePath);
    if (!info.exists() || !info.isFile())
        return kMissing.arg(filePath);
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return kUnreadable.arg(filePath);
    if (file.read(16) != QByteArray("SQLite format 3\0", 16))
        return kDamaged.arg(filePath);
    file.close();
    // SQLite writes its journal beside the file, so the folder must be writable too.
    if (!isWritable(info) || !isWritable(QFileInfo(info.absolutePath())))
        return kReadOnly.arg(filePath);
    return {};
}

bool Database::open(QString* error)
{
    auto fail = [&](const QString& message) {
        m_lastError = message;
        if (error)
            *error = message;
        close();
        return false;
    };
    if (isOpen())
        return true;
    if (const QString problem = checkFile(m_filePath); !problem.isEmpty())
        return fail(problem);

    QString openError;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(m_filePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            openError = db.lastError().text();
    }
    if (!openError.isEmpty())
        return fail(kDamaged.arg(m_filePath) + u'\n' + openError);

    bool ok = false;
    bool healthy = false;
    {
        QSqlQuery check = run(QStringLiteral("PRAGMA quick_check"), {}, &ok);
        healthy = ok && check.next() && check.value(0).toString() == QLatin1String("ok");
    }
    // A file another program holds locked is not damaged: say so, so that nobody replaces a good file.
    if (!ok && lastErrorWasBusy())
        return fail(kInUse.arg(m_filePath));
    if (!healthy)
        return fail(kDamaged.arg(m_filePath));
    // A power cut must not leave half a save behind.
    run(QStringLiteral("PRAGMA synchronous=FULL"));
    return true;
}

void Database::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName)
        && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlQuery Database::run(const QString& sql, const QVariantList& values, bool* ok) const
{
    QSqlQuery query(connection());
    bool done = query.prepare(sql);
    if (done) {
        for (const QVariant& value : values)
            query.addBindValue(value);
        done = query.exec();
    }
    if (!done) {
        m_lastError = query.lastError().text();
        m_lastNativeCode = query.lastError().nativeErrorCode();
    }
    if (ok)
        *ok = done;
    return query;
}

bool Database::canWrite()
{
    // Writing the header's user version back as it is needs the file's exclusive lock: it fails (after the
    // busy wait) while another program reads or writes the file under a lock of its own.
    bool ok = false;
    int version = 0;
    {
        QSqlQuery read = run(QStringLiteral("PRAGMA user_version"), {}, &ok);
        if (!ok || !read.next())
            return false;
        version = read.value(0).toInt();
    }
    run(QStringLiteral("PRAGMA user_version = %1").arg(version), {}, &ok);
    return ok;
}

QString Database::inUseMessage() const
{
    return kInUse.arg(m_filePath);
}

bool Database::inImmediateTransaction(const std::function<bool()>& work)
{
    // BEGIN IMMEDIATE takes the write lock first: a second process waits here (busy timeout) and then sees
    // what the first one committed, instead of both reading "nothing yet" and both writing.
    bool ok = false;
    run(QStringLiteral("BEGIN IMMEDIATE"), {}, &ok);
    if (!ok)
        return false;
    if (work()) {
        run(QStringLiteral("COMMIT"), {}, &ok);
        if (ok)
            return true;
    }
    const QString error = m_lastError;
    run(QStringLiteral("ROLLBACK"));
    m_lastError = error;
    return false;
}

bool Database::inTransaction(const std::function<bool()>& work)
{
    QSqlDatabase db = connection();
    if (!db.transaction()) {
        m_lastError = db.lastError().text();
        return false;
    }
    if (work() && db.commit())
        return true;
    if (m_lastError.isEmpty())
        m_lastError = db.lastError().text();
    db.rollback();
    return false;
}

} // namespace tanvolet
