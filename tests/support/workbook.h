#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <stdexcept>

namespace tanvolet::test {

// One worksheet of an .xlsx file as openpyxl reads it back.
struct Worksheet
{
    QString name;
    QStringList merged; // "B1:D1", sorted
    QList<QStringList> rows; // rows from 1, cells from column A; an empty cell is "<empty>"

    // The text of a cell by its row (from 1) and column letter; "<none>" outside the sheet's used area.
    QString cell(int row, char column) const
    {
        const int c = column - 'A';
        if (row < 1 || row > rows.size() || c < 0 || c >= rows[row - 1].size())
            return QStringLiteral("<none>");
        return rows[row - 1][c];
    }
};

// Reads an .xlsx file with openpyxl (tests/support/read_xlsx.py), as another spreadsheet program would.
inline QList<Worksheet> readWorkbook(const QString& path)
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral(TANVOLET_XLSX_READER), path });
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        throw std::runtime_error("read_xlsx.py: " + reader.readAllStandardError().toStdString());
    const QJsonObject book = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    QList<Worksheet> sheets;
    for (const QJsonValue& value : book.value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject object = value.toObject();
        Worksheet sheet { object.value(QStringLiteral("name")).toString(), {}, {} };
        for (const QJsonValue& range : object.value(QStringLiteral("merged")).toArray())
            sheet.merged.append(range.toString());
        for (const QJsonValue& row : object.value(QStringLiteral("rows")).toArray()) {
            QStringList cells;
            for (const QJsonValue& cell : row.toArray())
                cells.append(cell.isNull() ? QStringLiteral("<empty>") : cell.toVariant().toString());
            sheet.rows.append(cells);
        }
        sheets.append(sheet);
    }
    return sheets;
}

// The names of the worksheets, in order.
inline QStringList sheetNames(const QList<Worksheet>& sheets)
{
    QStringList names;
    for (const Worksheet& sheet : sheets)
        names.append(sheet.name);
    return names;
}

} // namespace tanvolet::test
