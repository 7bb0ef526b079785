// tovak-cli status LOG CALL BAND MODE
// tovak-cli status LOG --country MAINPREFIX
//
// The worked/confirmed status as the logger shows it: the statistics stored in the log
// (or counted from its records), the country list and the band and mode plan of the data
// folder (else the program folder), and the [QSLStatus] rules of tovak.ini.
#include "app/LogContext.h"
#include "cli/CliCommand.h"
#include "log/DataMod.h"

namespace {

const char kUsage[] =
    "status LOG CALL BAND MODE\n"
    "status LOG --country MAINPREFIX";

int RunStatus(const QStringList& args) {
  const QString usage = QString::fromLatin1(kUsage);
  const bool byCountry = args.size() == 3 && args[1] == QLatin1String("--country");
  if (!byCountry && args.size() != 4) return CliUsage(usage);

  // A country's letters need only the statistics; a call's status needs the country list
  // and the band and mode plan too.
  TLogContext context;
  QString error;
  if (!context.CreateForTools(&error) && !byCountry) return CliFail(error);
  if (!context.DataMod().OpenLog(args[0], &error)) return CliFail(error);
  const TWkdStat& stat = context.Statistics();

  if (byCountry) {
    const TCountryLists lists = stat.CountryLists(args[2]);
    for (const QString& band : lists.workedBands) {
      for (const QString& mode : lists.workedModes) {
        const QString letter = stat.BandModeLetter(args[2], band, mode);
        if (letter != QLatin1String("0")) CliOut(band + QLatin1Char('\t') + mode + QLatin1Char('\t') + letter);
      }
    }
    return 0;
  }

  const int code = CallStatus(context.StatusContext(), args[1], args[2], args[3]);
  CliOut(QString::number(code) + QLatin1Char('\t') + StatusWords(code));
  return 0;
}

}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("status"), QString::fromLatin1(kUsage), RunStatus);
