/*
 * Checks what runs around program start: Turkish upper-casing, command line parsing, the choice of
 * the data folder and the private work folder that decoded copies need. The folder tests build
 * their own QProcessEnvironment and pass it in, so the machine's real variables do not decide the
 * result. The last test also moves the process's current folder and puts it back at its end.
 */
#include "bell/audio/protected_files.h"
#include "bell/startup/command_line.h"
#include "common/platform/data_paths.h"
#include "common/platform/turkish_text.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tanvolet;

// A plain QString::toUpper maps i to I; Turkish needs i to İ and ı to I, so "istanbul ılıca"
// covers both in one row. Text already in capitals and empty text must come back unchanged.
TEST(TurkceBuyukHarf, UpperCasesDottedAndDotlessIAsTurkishDoes)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        { "istanbul ılıca", "İSTANBUL ILICA" },
        { "çağrı öğütücü şişe", "ÇAĞRI ÖĞÜTÜCÜ ŞİŞE" },
        { "Ayşe'nin Okulu", "AYŞE'NİN OKULU" },
        { "ATATÜRK İLKOKULU", "ATATÜRK İLKOKULU" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TurkceBuyukHarf(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// The data folder may follow as the next word or after an equals sign. A --data-dir with no value
// and an unknown option both set error; they do not pass silently.
TEST(CommandLine, ReadsOptionsAndWordsAndRejectsTheRest)
{
    CommandLine line = parseCommandLine({ "--data-dir", "/srv/zil", "AllowPrevInstance" });
    EXPECT_TRUE(line.error.isEmpty());
    EXPECT_EQ(line.dataDir, "/srv/zil");
    EXPECT_TRUE(line.allowPrevInstance);
    EXPECT_FALSE(line.createDatabase);

    line = parseCommandLine({ "--data-dir=/x", "--create-database", "restart" });
    EXPECT_EQ(line.dataDir, "/x");
    EXPECT_TRUE(line.createDatabase && line.restart);

    EXPECT_FALSE(parseCommandLine({ "--data-dir" }).error.isEmpty());
    EXPECT_FALSE(parseCommandLine({ "--bilinmeyen" }).error.isEmpty());
    EXPECT_TRUE(parseCommandLine({ "--version" }).version);
}

// The same env gains a stronger source at each step, so the order of the inserts is what proves
// the precedence. TANVOLET_HOME is the folder itself, while "/tanvolet" is appended to
// XDG_DATA_HOME.
TEST(DataFolder, CommandLineThenTanvoletHomeThenXdgDataHome)
{
    QProcessEnvironment env;
    env.insert("HOME", "/home/okul");
    EXPECT_EQ(resolveDataFolder({}, env), "/home/okul/.local/share/tanvolet");
    env.insert("XDG_DATA_HOME", "/veri");
    EXPECT_EQ(resolveDataFolder({}, env), "/veri/tanvolet");
    env.insert("TANVOLET_HOME", "/opt/zil/");
    EXPECT_EQ(resolveDataFolder({}, env), "/opt/zil");
    EXPECT_EQ(resolveDataFolder("/tmp/../srv/zil", env), "/srv/zil");
}

TEST(WorkFolder, IsPrivateAndReusedAndItsFilesCanBeRemoved)
{
    QTemporaryDir runtime;
    QProcessEnvironment env;
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    const QString folder = ensureWorkFolder(env);
    ASSERT_EQ(folder, runtime.filePath("tanvolet-work"));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions: owner
    // only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(ensureWorkFolder(env), folder);

    for (const char* name : { "a.mp3", "b.wav" }) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir(folder).mkdir("alt");
    QFile nested(QDir(folder).filePath("alt/c.mid"));
    ASSERT_TRUE(nested.open(QIODevice::WriteOnly));
    nested.close();
    // Counts a.mp3, b.wav and alt/c.mid. The folder alt is not in the count, yet the next check
    // needs it gone too.
    EXPECT_EQ(removeFilesIn(folder), 3);
    EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList {});
}

TEST(WorkFolder, ATakenNameGivesAnotherPrivateFolderAndNoCopyIsEverMadeOutsideOne)
{
    QTemporaryDir runtime;
    QProcessEnvironment env;
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    QFile plain(runtime.filePath("tanvolet-work"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly)); // the name is taken by a plain file
    plain.close();
    const QString folder = ensureWorkFolder(env);
    ASSERT_TRUE(folder.startsWith(runtime.filePath("tanvolet-work-"))) << folder.toStdString();
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Without a private folder a protected file is not decoded at all (never into the current folder).
    QTemporaryDir files;
    QFile sound(files.filePath("zil.wav"));
    ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    sound.write("RIFF sound");
    sound.close();
    QString error;
    const QString hidden = protectFile(sound.fileName(), &error);
    ASSERT_FALSE(hidden.isEmpty()) << error.toStdString();
    const QString before = QDir::currentPath();
    // From here a copy decoded to a bare file name would reappear as zil.wav in this folder, which
    // is why the original is removed first.
    QDir::setCurrent(files.path());
    QFile::remove(files.filePath("zil.wav"));
    QString copy;
    EXPECT_EQ(DosyaSifresiCoz(hidden, copy, QString()), "");
    EXPECT_FALSE(QFile::exists(files.filePath("zil.wav")));
    // The current folder belongs to the whole process, so it must be restored before the temporary
    // folder is deleted and later tests run.
    QDir::setCurrent(before);
}
