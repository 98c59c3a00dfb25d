#pragma once

#include <QComboBox>
#include <QList>
#include <QString>
#include <functional>

namespace tanvolet {

// A mounted volume the browser offers as a "drive".
struct BrowserDrive
{
    QString name; // shown
    QString root; // its folder

    bool operator==(const BrowserDrive&) const = default;
};

// The root, the home folder and every other mounted volume that holds files (USB sticks, network mounts),
// each by its name; pseudo file systems are left out. Only the kernel's table of mounts is read: no volume is
// asked anything, so a network share that does not answer never holds the program up.
QList<BrowserDrive> browserDrives(const QString& mountTable = QStringLiteral("/proc/self/mounts"));

// The browser's drive list. It lists the volumes again each time it opens: a school puts a stick in while the
// program runs for weeks.
class DriveBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void setDriveSource(std::function<QList<BrowserDrive>()> source) { m_source = std::move(source); }
    // The volumes mounted now; the drive chosen stays chosen while it is there.
    void refresh();
    const QList<BrowserDrive>& drives() const { return m_drives; }
    void showPopup() override;

private:
    std::function<QList<BrowserDrive>()> m_source = [] { return browserDrives(); };
    QList<BrowserDrive> m_drives;
};

} // namespace tanvolet
