#pragma once

#include "bell/amplifier/relay_link.h"
#include "bell/amplifier/simulated_board.h"
#include "bell/audio/embedded_resources.h"
#include "bell/audio/master_volume.h"
#include "bell/audio/simulated_player.h"
#include "bell/startup/frm_liste.h"
#include "bell/store/database.h"
#include "bell/store/institution.h"
#include "bell/store/schema_upgrade.h"
#include "bell/windows/platform_dialogs.h"
#include "common/platform/manual_clock.h"
#include "common/platform/settings_store.h"
#include "tests/support/fake_clock_sync.h"
#include "tests/support/fake_maker_link.h"
#include "tests/support/fake_power_off.h"
#include "tests/support/fakes.h"
#include "tests/support/files.h"
#include "tests/support/scripted_message_service.h"
#include "tests/support/test_database.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QPrinter>
#include <QtTest/QTest>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>

namespace tanvolet::test {

// The name a screen reader is told for the widget now: the one set on it, else Qt's own (a button's caption).
inline QString accessibleNameOf(QWidget* widget)
{
    const QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : widget->accessibleName();
}

// A master volume that a test sets and reads.
class FakeMasterVolume final : public MasterVolume
{
public:
    bool answers = true;
    int current = 5;
    QList<int> written;
    std::optional<int> level() override { return answers ? std::optional<int>(current) : std::nullopt; }
    bool setLevel(int level) override
    {
        written.append(level);
        if (answers)
            current = level;
        return answers;
    }
    QString backendName() const override { return QStringLiteral("fake"); }
};

// File, colour and print dialogs that answer from a script and record what they were asked.
class ScriptedDialogs final : public PlatformDialogs
{
public:
    // What the print dialog answers: the printer becomes a PDF writer of that file, with those copies.
    struct PrinterChoice
    {
        QString pdfFile;
        int copies = 1;
    };

    std::deque<QString> files; // answers of openFile, in order; cancelled (empty) when none is left
    std::deque<QColor> colours; // answers of chooseColour; cancelled (invalid) when none is left
    std::deque<QString> saveAnswers; // answers of saveFile; cancelled (empty) when none is left
    std::deque<PrinterChoice> printers; // answers of setUpPrinter; cancelled when none is left
    QStringList foldersAsked;
    QStringList titlesAsked;
    QStringList filtersAsked;
    QList<QColor> coloursOffered;
    QStringList savePathsOffered;
    int printDialogsShown = 0;

    QString openFile(QWidget*, const QString& title, const QString& folder, const QString& filter) override
    {
        titlesAsked.append(title);
        foldersAsked.append(folder);
        filtersAsked.append(filter);
        if (files.empty())
            return {};
        QString answer = files.front();
        files.pop_front();
        return answer;
    }
    QColor chooseColour(QWidget*, const QColor& initial) override
    {
        coloursOffered.append(initial);
        if (colours.empty())
            return {};
        const QColor answer = colours.front();
        colours.pop_front();
        return answer;
    }
    QString saveFile(QWidget*, const QString& title, const QString& startPath, const QString& filter) override
    {
        titlesAsked.append(title);
        savePathsOffered.append(startPath);
        filtersAsked.append(filter);
        if (saveAnswers.empty())
            return {};
        QString answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    bool setUpPrinter(QWidget*, QPrinter& printer) override
    {
        ++printDialogsShown;
        if (printers.empty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printers.front().pdfFile);
        printer.setCopyCount(printers.front().copies);
        printers.pop_front();
        return true;
    }
};

struct WindowFixture
{
    TestDataFolder folder;
    Database db { folder.databasePath() };
    MemorySettingsStore settings;
    FakeProcessTable processes;
    // A Wednesday.
    ManualClock clock { QDateTime(QDate(2026, 12, 16), QTime(9, 15)) };
    MemoryEventLog log { clock };
    SimulatedPlayer player { clock, [](const QString&) { return 3000; } };
    SimulatedBoard board { clock };
    ScriptedMessageService messages;
    EmbeddedResources resources { folder.path() };
    RelayLink* serialLink = &board;
    ScriptedDialogs dialogs;
    FakeMasterVolume master;
    FakePowerOffLauncher powerOff;
    FakeMakerLink maker;
    FakeClockSyncSource clockSync;
    std::unique_ptr<frmListe> window;

    explicit WindowFixture(bool tray = true, const std::function<void(WindowFixture&)>& prepare = {})
    {
        if (!db.open() || !upgradeSchema(db) || !ensureInstitutionRows(db))
            throw std::runtime_error("fixture database");
        if (prepare)
            prepare(*this);
        window = std::make_unique<frmListe>(
            MainServices { db, settings, processes, log, clock, messages, resources, clock, player,
                *serialLink, board, &dialogs, &master, &powerOff, &maker, &clockSync },
            tray);
        window->Form_Load();
    }
    // An empty file that the load rules take for an existing sound.
    QString soundFile(const QString& name) const
    {
        const QString path = folder.file(name);
        writeFile(path, {});
        return path;
    }
    // A left click on the button of that name.
    void click(const QString& name) const { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }
    template <typename T> T* child(const QString& name) const
    {
        T* found = window->findChild<T*>(name);
        if (!found)
            throw std::runtime_error(("no child " + name).toStdString());
        return found;
    }
    QStringList institutionRows() const
    {
        return queryRows(
            folder.databasePath(), "SELECT OKULADI FROM TABLEOKUL UNION ALL SELECT OKULADI FROM TABLEGENEL");
    }
};

} // namespace tanvolet::test
