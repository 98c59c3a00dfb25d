/*
 * Shows the institution's name and the product links, and lets the user rename the institution. A
 * double click or a key on the name label reaches onKurumAdiEdit through the event filter; the new
 * name goes to the database first, then to the label and the listeners. The other buttons only
 * emit requests.
 */
#include "bell/editing/hakkinda_page.h"

#include "bell/audio/player_control.h"
#include "bell/store/database.h"
#include "bell/store/institution.h"
#include "common/ftp/maker_servers.h"
#include "common/platform/event_log.h"
#include "common/platform/message_service.h"
#include "common/platform/settings_store.h"
#include "common/platform/turkish_text.h"
#include "ui_hakkinda_page.h"

#include <QEvent>
#include <QKeyEvent>
#include <QUrl>

namespace tanvolet {

QString productWebAddress(const SettingsStore& settings)
{
    // Loading from an empty store yields the built-in address.
    const QString fallback = MakerServers::load(MemorySettingsStore()).webBase;
    const QString stored = MakerServers::load(settings).webBase;
    // The link is opened by the desktop: nothing but a web page may be behind it.
    const QUrl url(stored.trimmed(), QUrl::StrictMode);
    // A file: or mailto: address, or one without a host, gives the fallback. QUrl lower-cases the
    // scheme, so "HTTPS" passes as well.
    const bool web = url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    return web ? url.toString() : fallback;
}

HakkindaPage::HakkindaPage(
    Database& db, MessageService& messages, EventLog& log, const SettingsStore& settings, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
    , m_messages(messages)
    , m_log(log)
    , m_ui(std::make_unique<Ui::HakkindaPage>())
{
    m_ui->setupUi(this);
    const QString address = productWebAddress(settings);
    // Escaped, because a quote or & would break the markup. Both values go into one arg call: with
    // chained calls, a "%2F" inside the address would be taken for the second place marker.
    m_ui->lblWebAdresi->setText(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), address.toHtmlEscaped()));
    m_ui->lblUretici->setText(QString::fromUtf8(kMakerStatusText));
    // A plain label has no double-click signal, so its events are watched instead.
    m_ui->lblKurumAdi->installEventFilter(this);
    const struct
    {
        QPushButton* button;
        const char* program;
    } companions[] = { { m_ui->cmdVersiyonGuncelle, "Yenilemat" }, { m_ui->cmdBilgileriAl, "Alimat" },
        { m_ui->cmdBilgileriGonder, "Verimat" } };
    for (const auto& companion : companions) {
        const QString program = QString::fromLatin1(companion.program);
        connect(companion.button, &QPushButton::clicked, this,
            [this, program] { Q_EMIT companionRequested(program); });
    }
    connect(m_ui->cmdDestekAl, &QPushButton::clicked, this, &HakkindaPage::supportRequested);
}

HakkindaPage::~HakkindaPage() = default;

void HakkindaPage::setInstitutionName(const QString& name)
{
    m_ui->lblKurumAdi->setText(name);
}

void HakkindaPage::onKurumAdiEdit()
{
    const std::optional<QString> answer = m_messages.InputBox(
        QStringLiteral("Kurum Adını Giriniz:"), QStringLiteral("KURUM ADI"), m_ui->lblKurumAdi->text());
    // Cancelling and an empty answer both leave the name as it is.
    if (!answer || answer->isEmpty())
        return;
    const QString name = TurkceBuyukHarf(*answer);
    // The label changes only after the save, so a failed one leaves the old name in view and tells
    // no listener.
    if (!saveInstitutionName(m_db, name)) {
        m_log.write(QStringLiteral("institution name not saved: %1").arg(m_db.lastError()));
        m_messages.Mesaj(QStringLiteral("Kurum adı kaydedilemedi."), 16, QStringLiteral("Hata"));
        return;
    }
    setInstitutionName(name);
    Q_EMIT institutionNameChanged(name);
}

bool HakkindaPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_ui->lblKurumAdi)
        return QWidget::eventFilter(watched, event);
    // A double click, or from the keyboard (a screen reader's user has no mouse) Enter or F2.
    if (event->type() == QEvent::MouseButtonDblClick) {
        onKurumAdiEdit();
        // True ends the event here; other keys go on to the label.
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) {
            onKurumAdiEdit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tanvolet
