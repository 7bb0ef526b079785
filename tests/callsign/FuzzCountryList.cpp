// country.dat bytes: the look-up reader, the document reader and writer, and resolution.
#include "callsign/CountryFile.h"
#include "callsign/CountryList.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QStringList warnings;
  const auto list = TCountryList::FromBytes(bytes, &warnings);
  for (const TPrefix_Record& r : list->Prefixes()) {
    if (r.CountryIndex < 0 || r.CountryIndex >= list->CountryCount() || r.Length <= 0) std::abort();
  }
  // Calls made of the same bytes exercise patterns against text of every shape.
  const QString text = QString::fromLatin1(bytes.left(64));
  for (const QString& call : text.split(QLatin1Char('\n'))) {
    list->FindCountry(call);
    list->CallPrefix(call);
    int n = -1;
    list->MatchCountry(call, &n);
    if (n < 0 || n > call.size()) std::abort();
  }
  const std::vector<TCountryFileRecord> records = ReadCountryFile(bytes);
  const QByteArray image = WriteCountryFile(records);
  // What the writer produces reads back to the same records.
  if (WriteCountryFile(ReadCountryFile(image)) != image) std::abort();
  return 0;
}
