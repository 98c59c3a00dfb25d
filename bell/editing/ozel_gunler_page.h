#pragma once

#include "bell/store/delivered_database.h"
#include "bell/store/profiles.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QTreeWidgetItem;

namespace Ui {
class OzelGunlerPage;
}

namespace tanvolet {

class Database;
class EventLog;
class MessageService;
struct ProfileResult;
struct ScheduleState;

// The "Özel Günler" page: the profile list and the profile operations (new, copy, delete, make main, start
// and finish editing). The page reads the profile state and never writes it: the main window owns the state
// and reloads after the signals below, and the page follows through showProfiles.
class OzelGunlerPage : public QWidget
{
    Q_OBJECT
public:
    OzelGunlerPage(Database& db, MessageService& messages, EventLog& log, const ScheduleState& state,
        QWidget* parent = nullptr);
    ~OzelGunlerPage() override;

    // The load fills the page: the profile list from state.profiles, the shown profile (state.DuzenSimdiki)
    // bold, both pickers at today. While state.DuzenAyarModu is set the page stays in its editing state (the
    // edited name selected, the buttons/list/combo disabled) after the refill.
    void showProfiles(const QDate& today);
    // Where a new profile's bell sounds come from: the delivered bells, written out again when missing.
    void setDeliveredBells(std::function<DeliveredBells()> bells) { m_deliveredBells = std::move(bells); }

Q_SIGNALS:
    // The profile in force is chosen again (after copy, delete, make main). The main window clears
    // DuzenAyarModu first; it reloads (DuzenIleYukle with an empty name) only when another profile is in
    // force now, else it refills the profile list and today's bells go on.
    void reloadRequested();
    // Start editing: the main window sets DuzenAyarlanan=name, DuzenAyarModu=true, loads that profile (which
    // calls showProfiles again), sets the caption and stops the relay-link warning timer.
    void editingStarted(const QString& name);
    // Finish editing passed its checks and was stored: the main window clears DuzenAyarlanan and
    // DuzenAyarModu, reloads (profile in force chosen again) and sets the caption.
    void editingFinished();

private:
    void onCmbDuzenlerClick();
    void onLVDuzenlerItemClick(QTreeWidgetItem* item);
    void onChkDuzenTarihAktifClick(bool checked);
    void onCmdDuzenYeni();
    void onCmdDuzeniFarkliKaydet();
    void onCmdDuzeniSil();
    void onCmdDuzenVarsayilan();
    void onCmdDuzenAyariBasla();
    void finishEditing();

    bool editing() const;
    // Asks for the name of a new profile until it is not in use; nullopt when the answer is empty.
    std::optional<QString> askNewName(const QString& title);
    std::optional<ProfileRow> entryOf(const QString& name) const;
    void addEntry(const ProfileRow& row, bool bold);
    // Selects name in the combo box (nothing when empty or not listed) and runs the selection rule.
    void selectInCombo(const QString& name);
    // The date box and pickers as the profile's stored range says.
    void showRange(const ProfileRow& row);
    void updateControls();
    void warnAtNameBox(const QString& text);
    // Logs done, or its failure with the database's error; on failure tells the user failure (the error goes
    // to the log only) and returns false.
    bool stored(const ProfileResult& result, const QString& done, const QString& failure);

    Database& m_db;
    MessageService& m_messages;
    EventLog& m_log;
    const ScheduleState& m_state;
    std::unique_ptr<Ui::OzelGunlerPage> m_ui;
    QList<ProfileRow> m_profiles; // what the list shows, in its order
    QString m_shownEditing; // the edited profile the page has shown since editing started, else empty
    QDate m_today; // the day of the last load, offered as a new range
    std::function<DeliveredBells()> m_deliveredBells;
};

} // namespace tanvolet
