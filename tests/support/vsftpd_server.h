#pragma once

#include "tests/support/files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tanvolet::test {

// Debian's vsftpd on 127.0.0.1, started and stopped by the test, serving a temporary folder to the maker's
// account (morva / tol258): the password is checked by a PAM service of the test's own (pam_pwdfile) and the
// account works as the system's ftp user. With tls, FTPS is required of every login and transfer, with a
// self-signed certificate for 127.0.0.1 (caFile()). The server lists names sorted and has no MLSD.
class VsftpdServer
{
public:
    // Why the server cannot run here; empty when it can (it needs the superuser for its logins).
    static QString unavailableReason()
    {
        if (::geteuid() != 0)
            return "vsftpd checks its logins as the superuser only";
        if (!QFileInfo::exists("/usr/sbin/vsftpd"))
            return "vsftpd is not installed";
        if (!QFileInfo::exists("/lib/x86_64-linux-gnu/security/pam_pwdfile.so")
            && !QFileInfo::exists("/usr/lib/x86_64-linux-gnu/security/pam_pwdfile.so"))
            return "pam_pwdfile is not installed";
        if (!::getpwnam("ftp"))
            return "no ftp user";
        return {};
    }

    explicit VsftpdServer(bool tls)
        : m_tls(tls)
    {
        if (!unavailableReason().isEmpty() || !m_work.isValid() || !m_root.isValid())
            return;
        const passwd* ftp = ::getpwnam("ftp");
        m_uid = ftp->pw_uid;
        m_gid = ftp->pw_gid;
        QFile::setPermissions(m_root.path(), QFile::permissions(m_root.path()) | QFileDevice::ExeOther);
        [[maybe_unused]] const int owned
            = ::chown(QFile::encodeName(m_root.path()).constData(), m_uid, m_gid);
        QDir(m_work.path()).mkpath("empty");
        // The account's password as the system would store it (pam_pwdfile reads the file).
        QProcess hash;
        hash.start("openssl", { "passwd", "-6", "tol258" });
        if (!hash.waitForFinished(30000) || hash.exitCode() != 0)
            return;
        writeFile(m_work.filePath("passwd"), "morva:" + hash.readAllStandardOutput().trimmed() + "\n");
        m_service = QString("tanvolet-test-ftp-%1-%2")
                        .arg(::getpid())
                        .arg(QRandomGenerator::global()->bounded(1 << 30));
        writeFile("/etc/pam.d/" + m_service,
            QString("auth required pam_pwdfile.so pwdfile=%1\n"
                    "account required pam_permit.so\nsession required pam_permit.so\n")
                .arg(m_work.filePath("passwd"))
                .toUtf8());
        if (tls && !makeCertificate())
            return;
        m_port = freePort();
        const int passive = 20000 + QRandomGenerator::global()->bounded(30000);
        QString config
            = QString("listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=%1\n"
                      "background=NO\nanonymous_enable=NO\nlocal_enable=YES\nwrite_enable=YES\n"
                      "guest_enable=YES\nguest_username=ftp\nvirtual_use_local_privs=YES\n"
                      "local_root=%2\nchroot_local_user=YES\nallow_writeable_chroot=YES\nlocal_umask=022\n"
                      "pam_service_name=%3\n"
                      "secure_chroot_dir=%4\nseccomp_sandbox=NO\nisolate=NO\nisolate_network=NO\n"
                      "pasv_enable=YES\npasv_address=127.0.0.1\npasv_min_port=%5\npasv_max_port=%6\n"
                      "xferlog_enable=YES\nvsftpd_log_file=%7\nlog_ftp_protocol=YES\n")
                  .arg(m_port)
                  .arg(m_root.path(), m_service, m_work.filePath("empty"))
                  .arg(passive)
                  .arg(passive + 40)
                  .arg(m_work.filePath("vsftpd.log"));
        if (tls) {
            config += QString("ssl_enable=YES\nrsa_cert_file=%1\nrsa_private_key_file=%2\nallow_anon_ssl=NO\n"
                              "force_local_logins_ssl=YES\nforce_local_data_ssl=YES\nssl_sslv3=NO\n"
                              "require_ssl_reuse=NO\nssl_ciphers=HIGH\n")
                          .arg(caFile(), m_work.filePath("key.pem"));
        }
        writeFile(m_work.filePath("vsftpd.conf"), config.toUtf8());
        m_server.setProcessChannelMode(QProcess::ForwardedChannels);
        m_server.start("/usr/sbin/vsftpd", { m_work.filePath("vsftpd.conf") });
        if (!m_server.waitForStarted(5000)
            || !QTest::qWaitFor([&] { return answers() || m_server.state() != QProcess::Running; }, 10000)
            || m_server.state() != QProcess::Running)
            m_port = 0;
    }
    ~VsftpdServer()
    {
        m_server.kill();
        m_server.waitForFinished(5000);
        if (!m_service.isEmpty())
            QFile::remove("/etc/pam.d/" + m_service);
    }
    VsftpdServer(const VsftpdServer&) = delete;
    VsftpdServer& operator=(const VsftpdServer&) = delete;

    // 0 when the server did not start.
    int port() const { return m_port; }
    QString caFile() const { return m_tls ? m_work.filePath("cert.pem") : QString(); }
    // A path inside the served folder ("morva/Programlar/...").
    QString path(const QString& inside) const { return m_root.filePath(inside); }
    // Made and handed to the ftp user, with all that was put in the served folder before.
    bool makeFolder(const QString& inside) const
    {
        const bool made = QDir().mkpath(path(inside));
        handOver();
        return made;
    }
    void handOver() const
    {
        QDirIterator entries(m_root.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            [[maybe_unused]] const int owned
                = ::lchown(QFile::encodeName(entries.next()).constData(), m_uid, m_gid);
        }
    }
    // The server's log of the protocol, for a failure's message.
    QString log() const { return QString::fromUtf8(readFile(m_work.filePath("vsftpd.log"))); }

private:
    bool makeCertificate()
    {
        QProcess openssl;
        openssl.start("openssl",
            { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", m_work.filePath("key.pem"), "-out",
                m_work.filePath("cert.pem") });
        return openssl.waitForFinished(60000) && openssl.exitCode() == 0;
    }
    static int freePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(fd);
        return port;
    }
    bool answers() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(m_port));
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return connected;
    }

    bool m_tls = false;
    QTemporaryDir m_work;
    QTemporaryDir m_root;
    QProcess m_server;
    QString m_service;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    int m_port = 0;
};

// The server as a member that is built without arguments.
template <bool Tls> class VsftpdServerOf : public VsftpdServer
{
public:
    VsftpdServerOf()
        : VsftpdServer(Tls)
    { }
};

} // namespace tanvolet::test
