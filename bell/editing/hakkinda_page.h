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

// The "Hakkında" page: the institution's name (a double click changes it), the product's web address and the
// contact texts.
class HakkindaPage : public QWidget
{
    Q_OBJECT
public:
    HakkindaPage(Database& db, MessageService& messages, EventLog& log, QWidget* parent = nullptr);
    ~HakkindaPage() override;

    void setInstitutionName(const QString& name);
    // Asks for a new name and stores it upper-cased the Turkish way in both institution tables.
    void onKurumAdiEdit();

Q_SIGNALS:
    void institutionNameChanged(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Database& m_db;
    MessageService& m_messages;
    EventLog& m_log;
    std::unique_ptr<Ui::HakkindaPage> m_ui;
};

} // namespace tanvolet
