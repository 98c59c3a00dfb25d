#pragma once

#include "bell/engine/program_list.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class frmKapatilacakProgramlar;
}

namespace tanvolet {

class EventLog;
class MessageService;
class PlatformDialogs;

// "Zil Çalarken Kapatılacak Programlar": edits the list of programs closed before the bell program plays.
// Loaded from the list's file each time it opens; "Kaydet" writes the file; "Kapat", or the window losing the
// focus, closes it and drops what was not saved. A small tool window that leaves the main window usable.
class frmKapatilacakProgramlar : public QWidget
{
    Q_OBJECT
public:
    frmKapatilacakProgramlar(QString listFile, PlatformDialogs& dialogs, MessageService& messages,
        EventLog& log, QWidget* parent = nullptr);
    ~frmKapatilacakProgramlar() override;

    // The entries the window shows, saved or not.
    QList<ListedProgram> programsShown() const;
    // Closes the window (it is deleted); while one of its own dialogs is open, as soon as that returns.
    void unload();

protected:
    void changeEvent(QEvent* event) override;

private:
    void onEkle();
    void onSil();
    void onKaydet();
    // Runs one of the window's dialogs: the focus it takes does not close the window. False when the window
    // was unloaded meanwhile and must do nothing more.
    bool inDialog(const std::function<void()>& dialog);

    QString m_listFile;
    PlatformDialogs& m_dialogs;
    MessageService& m_messages;
    EventLog& m_log;
    std::unique_ptr<Ui::frmKapatilacakProgramlar> m_ui;
    // The full paths, one for each entry of lstGorunen and in its order.
    QStringList lstPath;
    int m_dialogsOpen = 0;
    bool m_unloadWhenBack = false;
};

} // namespace tanvolet
