// tovak-cli resolve [--list FILE] CALL...
// tovak-cli country merge-cty CTYFILE [CSVFILE] OUT
#include "callsign/CountryFile.h"
#include "callsign/FndCall.h"
#include "cli/CliCommand.h"
#include "common/Numbers.h"

#include <QFile>
#include <QFileInfo>

namespace {

const char kResolveUsage[] = "resolve [--list FILE] CALL...";
const char kCountryUsage[] = "country merge-cty CTYFILE [CSVFILE] OUT";

int RunResolve(const QStringList& argsIn) {
  QStringList args = argsIn;
  QString path;
  if (!args.isEmpty() && args[0] == QLatin1String("--list")) {
    if (args.size() < 2) return CliUsage(QString::fromLatin1(kResolveUsage));
    path = args[1];
    args = args.mid(2);
  }
  if (args.isEmpty()) return CliUsage(QString::fromLatin1(kResolveUsage));
  if (path.isEmpty()) path = CountryListPath();
  const std::shared_ptr<const TCountryList> list = TCountryList::FromFile(path);
  if (!list) return CliFail(QStringLiteral("Can not find country.dat!"));

  for (const QString& call : args) {
    const QString c = call.trimmed().toUpper();
    const TCountryData d = list->FindCountry(c);
    QStringList cols{call};
    if (!d.IsFound()) {
      cols << QString() << QString::fromLatin1(kNotInLibrary);
      while (cols.size() < 11) cols << QString();
    } else {
      cols << d.MainPrefix << d.Name << d.Continent << QString::number(d.WAZ) << QString::number(d.ITU)
           << FormatFloat(d.Latitude) << FormatFloat(d.Longitude) << FormatFloat(d.DiffrentUTC)
           << QString::number(d.ADIF) << list->CallPrefix(c);
    }
    CliOut(cols.join(u'\t'));
  }
  return 0;
}

int RunMergeCty(const QStringList& args) {
  if (args.size() != 2 && args.size() != 3) return CliUsage(QString::fromLatin1(kCountryUsage));
  const QString ctyPath = args[0];
  const QString csvPath = args.size() == 3 ? args[1] : QString();
  const QString outPath = args.back();

  auto readAll = [](const QString& path, QByteArray* out) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    *out = f.readAll();
    return true;
  };
  QByteArray ctyBytes;
  if (!readAll(ctyPath, &ctyBytes)) return CliFail(QStringLiteral("Can not open %1").arg(ctyPath));
  std::vector<TCtyRecord> cty;
  QString error;
  if (!ReadCtyFile(ctyBytes, &cty, &error)) return CliFail(error);

  TCtyMergeOptions options;
  if (!csvPath.isEmpty()) {
    QByteArray csvBytes;
    if (!readAll(csvPath, &csvBytes)) return CliFail(QStringLiteral("Can not open %1").arg(csvPath));
    options.adifByPrefix = ReadCtyCsv(csvBytes);
  }

  std::vector<TCountryFileRecord> records;
  const bool existed = QFileInfo::exists(outPath);
  if (existed) {
    auto read = ReadCountryFilePath(outPath);
    if (!read) return CliFail(QStringLiteral("Can not open %1").arg(outPath));
    records = std::move(*read);
  }
  const TCtyMergeResult result = MergeCty(&records, cty, options);
  SortByMainPrefix(&records);
  if (!SaveCountryFile(outPath, records, existed, &error)) return CliFail(error);
  CliOut(QStringLiteral("New country %1").arg(result.newCountries));
  return 0;
}

int RunCountry(const QStringList& args) {
  if (!args.isEmpty() && args[0] == QLatin1String("merge-cty")) return RunMergeCty(args.mid(1));
  return CliUsage(QString::fromLatin1(kCountryUsage));
}

}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("resolve"), QString::fromLatin1(kResolveUsage), RunResolve);
TOVAK_CLI_COMMAND(QStringLiteral("country"), QString::fromLatin1(kCountryUsage), RunCountry);
