#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class HakkindaPage;
}

namespace tanvolet {

class Database;
class EventLog;
class MessageService;
class SettingsStore;

// The product's web address: the maker's web server (application "Tanvolet", section "Sunucular", key
// "WebAdresi"); only an http or https address is used, else the maker's own.
QString productWebAddress(const SettingsStore& settings);

// The "Hakkında" page: the institution's name (a double click changes it), the thanks and news lines with the
// product's web address, the buttons that refresh and start the companion programs, "Destek Al" and the
// contact texts.
class HakkindaPage : public QWidget
{
    Q_OBJECT
public:
    HakkindaPage(Database& db, MessageService& messages, EventLog& log, const SettingsStore& settings,
        QWidget* parent = nullptr);
    ~HakkindaPage() override;

    void setInstitutionName(const QString& name);
    // Asks for a new name and stores it upper-cased the Turkish way in both institution tables.
    void onKurumAdiEdit();

Q_SIGNALS:
    void institutionNameChanged(const QString& name);
    // A companion program's button: "Yenilemat", "Alimat" or "Verimat".
    void companionRequested(const QString& name);
    void supportRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Database& m_db;
    MessageService& m_messages;
    EventLog& m_log;
    std::unique_ptr<Ui::HakkindaPage> m_ui;
};

} // namespace tanvolet
