// country.dat bytes into the editor's country table and back out through the writer.
#include "callsign/CountryFile.h"
#include "countrylist_editor/CountryTable.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TTarnTable table;
  OpenEmptyCountryTable(table);
  const std::vector<TCountryFileRecord> records = ReadCountryFile(bytes);
  try {
    FillCountryTable(table, records);
  } catch (const ETarnError&) {
    return 0;  // a value the table refuses: the editor reports it and loads nothing
  }
  table.SetIndexFieldNames(QString::fromLatin1(kCountryTableIndex));
  const std::vector<TCountryFileRecord> out = CountryTableRecords(table);
  if (out.size() != records.size()) std::abort();
  // Every record the table took can be written so that it reads back the same.
  const QByteArray image = WriteCountryFile(out);
  if (WriteCountryFile(ReadCountryFile(image)) != image) std::abort();
  return 0;
}
