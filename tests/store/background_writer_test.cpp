#include "bell/store/background_writer.h"
#include "tests/support/files.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <mutex>

using namespace tanvolet;

namespace {

// A database file with one table, a connection of the test's own to it, and the writer's reports.
struct WriterWorld
{
    QTemporaryDir dir;
    QString file = dir.filePath("M7D7MUZIK.db");
    QSqlDatabase db;
    std::mutex mutex;
    QStringList reports;

    WriterWorld()
    {
        db = QSqlDatabase::addDatabase("QSQLITE", "test-side");
        db.setDatabaseName(file);
        db.open();
        QSqlQuery(db).exec("CREATE TABLE TABLEAYARLAR (ARASONCALAN INTEGER, DERSSONCALAN INTEGER)");
        QSqlQuery(db).exec("INSERT INTO TABLEAYARLAR VALUES (0, 0)");
        QSqlQuery(db).exec("CREATE TABLE SIRA (N INTEGER)");
    }
    ~WriterWorld()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("test-side");
    }
    std::function<void(const QString&)> reporter()
    {
        return [this](const QString& line) {
            const std::lock_guard lock(mutex);
            reports << line;
        };
    }
    QStringList reported()
    {
        const std::lock_guard lock(mutex);
        return reports;
    }
    QString positions()
    {
        QSqlQuery q(db);
        q.exec("SELECT ARASONCALAN, DERSSONCALAN FROM TABLEAYARLAR");
        return q.next() ? q.value(0).toString() + "," + q.value(1).toString() : QString();
    }
};

const BackgroundWriter::Timing kQuick { 100, 50, 300 };

} // namespace

TEST(BackgroundWriter, StatementsLandInTheOrderGiven)
{
    WriterWorld w;
    BackgroundWriter writer(w.file, w.reporter(), kQuick);
    for (int i = 1; i <= 40; ++i)
        writer.write("sıra", "INSERT INTO SIRA VALUES (?)", { i });
    ASSERT_TRUE(writer.flush(10000));
    QSqlQuery q(w.db);
    q.exec("SELECT N FROM SIRA ORDER BY rowid");
    QList<int> order;
    while (q.next())
        order << q.value(0).toInt();
    QList<int> expected;
    for (int i = 1; i <= 40; ++i)
        expected << i;
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(w.reported().isEmpty());
}

// Another program holds the file: the write waits on the writer's thread and lands once the file is free.
TEST(BackgroundWriter, AWriteThatMeetsAHeldDatabaseWaitsAndLandsAfterTheLock)
{
    WriterWorld w;
    BackgroundWriter writer(w.file, w.reporter(), kQuick);
    ASSERT_TRUE(QSqlQuery(w.db).exec("BEGIN EXCLUSIVE"));
    writer.write("music positions", "UPDATE TABLEAYARLAR SET ARASONCALAN = ?, DERSSONCALAN = ?", { 4, 2 });
    writer.write("music positions", "UPDATE TABLEAYARLAR SET ARASONCALAN = ?, DERSSONCALAN = ?", { 5, 3 });
    EXPECT_FALSE(writer.flush(600)); // several attempts meet the lock
    EXPECT_EQ(writer.pending(), 2);
    ASSERT_TRUE(QSqlQuery(w.db).exec("COMMIT"));
    ASSERT_TRUE(writer.flush(10000));
    EXPECT_EQ(w.positions(), "5,3");
    const QStringList reports = w.reported();
    ASSERT_EQ(reports.size(), 2) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports[0].startsWith("music positions not stored yet, tried again: "))
        << reports[0].toStdString();
    EXPECT_TRUE(reports[1].startsWith("music positions stored after ")) << reports[1].toStdString();
}

// A database that has gone is not made again by a write, and what cannot land for good is given up and
// reported; at the end of the program a write held up by a lock gets a last chance, then is reported.
TEST(BackgroundWriter, WhatCannotLandIsReportedAndNoDatabaseIsMadeAgain)
{
    {
        WriterWorld w;
        BackgroundWriter writer(w.file, w.reporter(), kQuick);
        ASSERT_TRUE(QFile::remove(w.file));
        writer.write(
            "music positions", "UPDATE TABLEAYARLAR SET ARASONCALAN = ?, DERSSONCALAN = ?", { 1, 1 });
        EXPECT_TRUE(writer.flush(10000));
        EXPECT_FALSE(QFileInfo::exists(w.file));
        EXPECT_TRUE(w.reported().last().startsWith("music positions not stored: "))
            << w.reported().join('\n').toStdString();
    }
    {
        WriterWorld w;
        ASSERT_TRUE(QSqlQuery(w.db).exec("BEGIN EXCLUSIVE"));
        {
            BackgroundWriter writer(w.file, w.reporter(), kQuick);
            writer.write(
                "music positions", "UPDATE TABLEAYARLAR SET ARASONCALAN = ?, DERSSONCALAN = ?", { 9, 9 });
        } // the program ends with the file still held
        QSqlQuery(w.db).exec("COMMIT");
        EXPECT_EQ(w.positions(), "0,0");
        EXPECT_TRUE(w.reported().last().startsWith("music positions not stored: "))
            << w.reported().join('\n').toStdString();
    }
}
