#pragma once

#include <QString>

namespace tanvolet {

class Database;

inline constexpr auto kUnsetInstitutionName = "OKUL ADI BELİRTİLMEMİŞ";

// TABLEOKUL and TABLEGENEL each get the row 'OKUL ADI BELİRTİLMEMİŞ' when they are empty.
bool ensureInstitutionRows(Database& db);

// Writes name into every row of both institution tables, in one transaction.
bool saveInstitutionName(Database& db, const QString& name);

} // namespace tanvolet
