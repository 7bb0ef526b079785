#pragma once
// Shared by the editor's tests: the fixture list and reading a table back as records.
#include "callsign/CountryFile.h"
#include "countrylist_editor/CountryTable.h"
#include "countrylist_editor/CountryTableFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// Six countries in the editor's order: 3A, UA, UA2, UA9, VK9C, XX. VK9C's prefix list runs
// over three lines; XX has an empty Flag and ADIF.
inline QString EditorFixture() { return TestSourcePath(QStringLiteral("countrylist_editor/fixtures/editor.dat")); }

inline void LoadFixture(TTarnTable& table) {
  QString error;
  ASSERT_TRUE(LoadCountryTable(table, EditorFixture(), &error)) << qPrintable(error);
}

// Moves to the record with this main prefix.
inline void GoTo(TTarnTable& table, const QString& mainPrefix) {
  ASSERT_TRUE(table.Locate(QStringLiteral("MainPrefix"), {mainPrefix})) << qPrintable(mainPrefix);
}

inline QString NameOf(TTarnTable& table, const QString& mainPrefix) {
  if (!table.Locate(QStringLiteral("MainPrefix"), {mainPrefix})) return QStringLiteral("<none>");
  return table.FieldByName(QStringLiteral("Name"))->AsString();
}

inline bool SameRecords(const std::vector<TCountryFileRecord>& a, const std::vector<TCountryFileRecord>& b) {
  return WriteCountryFile(a) == WriteCountryFile(b) && a.size() == b.size();
}
