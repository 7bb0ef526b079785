// make_country_dat CTYFILE CSVFILE OUT
// Builds the shipped country list from a CTY-format country file and its CSV companion:
// every entity becomes a country with its ADIF number from the CSV list and the flag
// number of its flag picture; the award-only entities ("*" main prefixes) are folded into
// the country they belong to. The result is checked by loading it back.
#include "AdifFlags.h"
#include "callsign/CountryFile.h"
#include "callsign/CountryList.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

int Fail(const QString& text) {
  std::fprintf(stderr, "make_country_dat: %s\n", qPrintable(text));
  return 1;
}

bool ReadAll(const QString& path, QByteArray* out) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  *out = f.readAll();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() != 3) return Fail(QStringLiteral("usage: make_country_dat CTYFILE CSVFILE OUT"));

  QByteArray ctyBytes;
  QByteArray csvBytes;
  if (!ReadAll(args[0], &ctyBytes)) return Fail(QStringLiteral("cannot read %1").arg(args[0]));
  if (!ReadAll(args[1], &csvBytes)) return Fail(QStringLiteral("cannot read %1").arg(args[1]));
  std::vector<TCtyRecord> cty;
  QString error;
  if (!ReadCtyFile(ctyBytes, &cty, &error)) return Fail(error);

  TCtyMergeOptions options;
  options.adifByPrefix = ReadCtyCsv(csvBytes);
  std::vector<TCountryFileRecord> records;
  const TCtyMergeResult merged = MergeCty(&records, cty, options);
  for (const QString& note : merged.notes) std::printf("make_country_dat: %s\n", qPrintable(note));

  for (TCountryFileRecord& r : records) {
    if (!r.ADIF) return Fail(QStringLiteral("%1 (%2) has no ADIF number in %3").arg(r.Name, r.MainPrefix, args[1]));
    r.Flag = FlagNumberForAdif(*r.ADIF);
  }
  SortByMainPrefix(&records);

  QStringList warnings;
  const auto check = TCountryList::FromBytes(WriteCountryFile(records), &warnings);
  if (!warnings.isEmpty()) return Fail(QStringLiteral("generated list does not read back: %1").arg(warnings.first()));
  if (check->CountryCount() != int(records.size()))
    return Fail(QStringLiteral("generated list reads back %1 of %2 countries").arg(check->CountryCount()).arg(records.size()));

  if (!SaveCountryFile(args[2], records, false, &error)) return Fail(error);
  std::printf("make_country_dat: %d countries, %d aliases, %d folded\n", check->CountryCount(),
              int(check->Prefixes().size()), merged.folded);
  return 0;
}
