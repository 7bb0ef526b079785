// tovak-cli resolve [--list FILE] CALL...
// tovak-cli country merge-cty CTYFILE [CSVFILE] OUT
// tovak-cli country show MAINPREFIX [--list FILE]
// tovak-cli country rename-brackets FILE
#include "callsign/CountryFile.h"
#include "callsign/FndCall.h"
#include "cli/CliCommand.h"
#include "common/Numbers.h"
#include "countrylist_editor/CountryEdits.h"
#include "countrylist_editor/CountryTableFile.h"
#include "countrylist_editor/CtySync.h"

#include <QFile>
#include <QFileInfo>

namespace {

const char kResolveUsage[] = "resolve [--list FILE] CALL...";
const char kCountryUsage[] =
    "country merge-cty CTYFILE [CSVFILE] OUT\n"
    "country show MAINPREFIX [--list FILE]\n"
    "country rename-brackets FILE";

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

  std::vector<TCountryFileRecord> records;
  const bool existed = QFileInfo::exists(outPath);
  if (existed) {
    auto read = ReadCountryFilePath(outPath);
    if (!read) return CliFail(QStringLiteral("Can not open %1").arg(outPath));
    records = std::move(*read);
  }
  TCtyMergeResult result;
  QString error;
  const std::vector<TCountryFileRecord> before = records;
  if (!SynchronizeCty(&records, ctyPath, csvPath, &result, &error)) return CliFail(error);
  // The window asks before a country loses its whole list; here there is nobody to ask.
  const QStringList emptied = CountriesLeftWithoutPrefixes(before, records);
  if (!emptied.isEmpty())
    return CliFail(QStringLiteral("%1 countries would have no prefix left (%2): %3 was not changed")
                       .arg(emptied.size())
                       .arg(emptied.mid(0, 10).join(QStringLiteral(", ")), outPath));
  SortByMainPrefix(&records);
  if (!SaveCountryFile(outPath, records, existed, &error)) return CliFail(error);
  CliOut(QStringLiteral("New country %1").arg(result.newCountries));
  return 0;
}

// The record of one main prefix: its header fields on one tab-separated line, its alias
// list as stored on the next.
int RunShow(const QStringList& argsIn) {
  QStringList args = argsIn;
  QString path;
  const qsizetype list = args.indexOf(QStringLiteral("--list"));
  if (list >= 0) {
    if (list + 1 >= args.size()) return CliUsage(QString::fromLatin1(kCountryUsage));
    path = args[list + 1];
    args.remove(list, 2);
  }
  if (args.size() != 1) return CliUsage(QString::fromLatin1(kCountryUsage));
  if (path.isEmpty()) path = CountryListPath();
  const auto records = ReadCountryFilePath(path);
  if (!records) return CliFail(QStringLiteral("Can not find country.dat!"));
  const QString wanted = args[0].trimmed();
  auto found = std::find_if(records->begin(), records->end(),
                            [&](const TCountryFileRecord& r) { return r.MainPrefix == wanted; });
  if (found == records->end()) {
    found = std::find_if(records->begin(), records->end(), [&](const TCountryFileRecord& r) {
      return r.MainPrefix.compare(wanted, Qt::CaseInsensitive) == 0;
    });
  }
  if (found == records->end()) return CliFail(QStringLiteral("No country with the main prefix %1").arg(wanted));
  auto optional = [](const std::optional<int>& v) { return v ? QString::number(*v) : QString(); };
  const TCountryFileRecord& r = *found;
  CliOut(QStringList{r.Name, QString::number(r.WAZ), QString::number(r.ITU), r.Continent, FormatFloat(r.Latitude),
                     FormatFloat(r.Longitude), FormatFloat(r.DiffrentUTC), r.MainPrefix, optional(r.Flag),
                     optional(r.ADIF)}
             .join(u'\t'));
  CliOut(r.PrefixList);
  return 0;
}

// The editor's Ctrl+C on a list file: the names are turned round and the list is saved
// (with "country.bak") when any changed.
int RunRenameBrackets(const QStringList& args) {
  if (args.size() != 1) return CliUsage(QString::fromLatin1(kCountryUsage));
  TTarnTable table;
  QString error;
  if (!LoadCountryTable(table, args[0], &error)) return CliFail(error);
  const int changed = RewriteBracketNames(table);
  if (changed > 0 && !SaveCountryTable(table, args[0], &error)) return CliFail(error);
  CliOut(QString::number(changed));
  return 0;
}

int RunCountry(const QStringList& args) {
  if (!args.isEmpty() && args[0] == QLatin1String("merge-cty")) return RunMergeCty(args.mid(1));
  if (!args.isEmpty() && args[0] == QLatin1String("show")) return RunShow(args.mid(1));
  if (!args.isEmpty() && args[0] == QLatin1String("rename-brackets")) return RunRenameBrackets(args.mid(1));
  return CliUsage(QString::fromLatin1(kCountryUsage));
}

}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("resolve"), QString::fromLatin1(kResolveUsage), RunResolve);
TOVAK_CLI_COMMAND(QStringLiteral("country"), QString::fromLatin1(kCountryUsage), RunCountry);
