// CTY file and CSV bytes through the reader and the merge.
#include "callsign/CountryFile.h"
#include "callsign/CountryList.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  std::vector<TCtyRecord> cty;
  QString error;
  // The error text and the result are ignored, because only crashes count here.
  ReadCtyFile(bytes, &cty, &error);
  TCtyMergeOptions options;
  // The same bytes also go through the CSV reader, so the merge sees prefix data of any shape.
  options.adifByPrefix = ReadCtyCsv(bytes);
  std::vector<TCountryFileRecord> records;
  MergeCty(&records, cty, options);
  SortByMainPrefix(&records);
  TCountryList::FromBytes(WriteCountryFile(records))->FindCountry(u"K1ABC/4");
  return 0;
}
