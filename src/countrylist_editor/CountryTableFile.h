#pragma once
// Where the editor reads and writes "country.dat", and loading and saving the country
// table through the country list library's reader and writer.
#include "table/TarnDataset.h"

#include <QString>

#include <functional>

// The list the editor opens: the data folder's "country.dat" when the user has one, else
// the program folder's copy, which seeds it.
QString CountryListReadPath();
// Where Save writes: always the data folder's "country.dat" ("country.bak" beside it).
QString CountryListSavePath();

// Reads the list at `path` into the country table (opened afresh), sets the editor's index
// and moves to the first record. `progress`, when given, is told the number of lines read
// so far. False with *error when the file cannot be read or holds a value the table cannot
// take (a continent longer than ten letters, say); the table is then open and empty.
bool LoadCountryTable(TTarnTable& table, const QString& path, QString* error,
                      const std::function<void(int lines)>& progress = {});

// Writes every record of the table, in the order of its view, to `path`, keeping the
// previous file as "country.bak". Nothing changes on disk when it fails (*error says why).
bool SaveCountryTable(TTarnDataset& table, const QString& path, QString* error);
