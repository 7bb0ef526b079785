/*
 * Gives the country list's read and save paths, and loads or saves the country table through the
 * file reader and writer. Loading reopens the table empty before anything else, so on either
 * failure the table is left open and empty.
 */
#include "countrylist_editor/CountryTableFile.h"

#include "callsign/CountryFile.h"
#include "callsign/FndCall.h"
#include "common/DataFolder.h"
#include "countrylist_editor/CountryTable.h"

#include <QFileInfo>

QString CountryListReadPath() { return CountryListPath(); }

QString CountryListSavePath() { return DataPath(QStringLiteral("country.dat")); }

bool LoadCountryTable(TTarnTable& table, const QString& path, QString* error,
                      const std::function<void(int lines)>& progress) {
  OpenEmptyCountryTable(table);
  // Progress hears 0 before reading starts, even when the file turns out to be missing.
  if (progress) progress(0);
  std::optional<std::vector<TCountryFileRecord>> records;
  // A path that is not a regular file leaves records without a value and is reported like an
  // unreadable file.
  if (QFileInfo(path).isFile()) records = ReadCountryFilePath(path, progress);
  if (!records) {
    if (error) *error = QStringLiteral("Can not read %1").arg(path);
    return false;
  }
  try {
    FillCountryTable(table, *records);
  } catch (const ETarnError& e) {
    // A list the table cannot hold whole is not offered for editing: saving a part of it
    // would lose the rest.
    table.EmptyTable();
    if (error) *error = QStringLiteral("%1: %2").arg(path, e.Message());
    return false;
  }
  // The index is set only after every record has been appended in file order.
  table.SetIndexFieldNames(QString::fromLatin1(kCountryTableIndex));
  table.First();
  return true;
}

bool SaveCountryTable(TTarnDataset& table, const QString& path, QString* error) {
  const QString folder = QFileInfo(path).absolutePath();
  // The folder of `path` is created first when needed, and nothing is written if that fails.
  if (!EnsureFolder(folder)) {
    if (error) *error = QStringLiteral("Can not create the folder %1").arg(folder);
    return false;
  }
  return SaveCountryFile(path, CountryTableRecords(table), true, error);
}
