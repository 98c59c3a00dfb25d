#include "bell/editing/browser_drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSignalBlocker>
#include <algorithm>

namespace tanvolet {

namespace {

// Volumes of the system's own that hold no music: kernel and memory file systems, snap images, boot.
bool isSystemVolume(const QByteArray& type, const QString& root)
{
    static const QList<QByteArray> pseudo { "tmpfs", "devtmpfs", "proc", "sysfs", "cgroup", "cgroup2",
        "squashfs", "overlay", "autofs", "efivarfs", "debugfs", "tracefs", "securityfs", "pstore", "bpf",
        "mqueue", "hugetlbfs", "configfs", "fusectl", "binfmt_misc", "devpts", "nsfs", "ramfs",
        "rpc_pipefs" };
    if (pseudo.contains(type))
        return true;
    for (const char* prefix : { "/proc", "/sys", "/dev", "/boot", "/snap", "/var/lib" }) {
        const QString p = QString::fromLatin1(prefix);
        if (root == p || root.startsWith(p + u'/'))
            return true;
    }
    // Removable media are mounted under /run/media on some systems; the rest of /run is the system's.
    return (root == QLatin1String("/run") || root.startsWith(QLatin1String("/run/")))
        && !root.startsWith(QLatin1String("/run/media/"));
}

// A field of the mount table, where a blank, a tab, a line end and a backslash stand as "\040" and the like.
QString mountField(const QByteArray& field)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                bytes.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        bytes.append(field[i]);
    }
    return QFile::decodeName(bytes);
}

// The volume labels by device ("/dev/sdb1" → "OKUL"), from the links the system keeps for them.
QHash<QString, QString> volumeLabels()
{
    QHash<QString, QString> labels;
    const QDir folder(QStringLiteral("/dev/disk/by-label"));
    for (const QFileInfo& link : folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        // The links' names write a blank as "\x20".
        QString label = link.fileName();
        label.replace(QLatin1String("\\x20"), QLatin1String(" "));
        labels.insert(link.canonicalFilePath(), label);
    }
    return labels;
}

} // namespace

QList<BrowserDrive> browserDrives(const QString& mountTable)
{
    QList<BrowserDrive> drives { { QStringLiteral("Sistem (/)"), QStringLiteral("/") } };
    const QString home = QDir::homePath();
    if (home != QLatin1String("/"))
        drives.append({ QStringLiteral("Ev Klasörü (%1)").arg(home), home });
    QFile table(mountTable);
    if (!table.open(QIODevice::ReadOnly))
        return drives;
    const QHash<QString, QString> labels = volumeLabels();
    QList<BrowserDrive> volumes;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3)
            continue;
        const QString device = mountField(fields[0]);
        const QString root = mountField(fields[1]);
        if (root == QLatin1String("/") || root == home || isSystemVolume(fields[2], root)
            || std::any_of(
                volumes.cbegin(), volumes.cend(), [&](const BrowserDrive& d) { return d.root == root; }))
            continue;
        const QString label = device.startsWith(QLatin1String("/dev/"))
            ? labels.value(QFileInfo(device).canonicalFilePath())
            : QString();
        volumes.append({ label.isEmpty() ? root : QStringLiteral("%1 (%2)").arg(label, root), root });
    }
    std::sort(volumes.begin(), volumes.end(),
        [](const BrowserDrive& a, const BrowserDrive& b) { return a.root < b.root; });
    return drives + volumes;
}

void DriveBox::refresh()
{
    const QString chosen = m_drives.value(currentIndex()).root;
    const QList<BrowserDrive> drives = m_source();
    if (drives == m_drives)
        return;
    m_drives = drives;
    const QSignalBlocker quiet(this);
    clear();
    for (const BrowserDrive& drive : std::as_const(m_drives)) {
        addItem(drive.name, drive.root);
        setItemData(count() - 1, drive.root, Qt::ToolTipRole);
        if (drive.root == chosen)
            setCurrentIndex(count() - 1);
    }
}

void DriveBox::showPopup()
{
    refresh();
    QComboBox::showPopup();
}

} // namespace tanvolet
