// tovak-cli status LOG CALL BAND MODE
// tovak-cli status LOG --country MAINPREFIX
//
// The worked/confirmed status as the logger shows it: the statistics stored in the log
// (or counted from its records), the country list and the band and mode plan of the data
// folder (else the program folder), and the [QSLStatus] rules of tovak.ini.
#include "callsign/CountryList.h"
#include "cli/CliCommand.h"
#include "common/DataFolder.h"
#include "log/DataMod.h"
#include "qso/BandModeData.h"
#include "qso/WkdStat.h"
#include "shell/TvIniFile.h"

#include <QFileInfo>

namespace {

const char kUsage[] =
    "status LOG CALL BAND MODE\n"
    "status LOG --country MAINPREFIX";

TQslRules RulesFromSettings() {
  TQslRules r;
  const QString path = DataPath(QStringLiteral("tovak.ini"));
  if (!QFileInfo::exists(path)) return r;
  TTvIniFile ini(path);
  const QString s = QStringLiteral("QSLStatus");
  r.paperR = ini.ReadBool(s, QStringLiteral("PaperQSLR"), true);
  r.lotwR = ini.ReadBool(s, QStringLiteral("LoTWQSLR"), false);
  r.eqslR = ini.ReadBool(s, QStringLiteral("eQSLR"), false);
  r.paperS = ini.ReadBool(s, QStringLiteral("PaperQSLS"), true);
  r.lotwS = ini.ReadBool(s, QStringLiteral("LoTWQSLS"), false);
  r.eqslS = ini.ReadBool(s, QStringLiteral("eQSLS"), false);
  return r;
}

int RunStatus(const QStringList& args) {
  const QString usage = QString::fromLatin1(kUsage);
  const bool byCountry = args.size() == 3 && args[1] == QLatin1String("--country");
  if (!byCountry && args.size() != 4) return CliUsage(usage);

  const TQslRules rules = RulesFromSettings();
  TWkdStat stat;
  TDataMod dm;
  dm.Hooks.loadStatistics = [&stat](const QByteArray& image) { return stat.LoadFromStream(image); };
  dm.Hooks.rebuildStatistics = [&] { stat.Rebuild(dm.LogTable, rules); };
  QString error;
  if (!dm.OpenLog(args[0], &error)) return CliFail(error);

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

  const auto countries = TCountryList::FromFile(ReadableDataFile(QStringLiteral("country.dat")));
  if (!countries) return CliFail(QStringLiteral("Can not find country.dat!"));
  TBandModeDataModule plan;
  if (!plan.OpenForReading()) return CliFail(QStringLiteral("The band and mode tables are missing"));
  const QStringList bands = plan.BandNames();

  TStatusContext ctx;
  ctx.stat = &stat;
  ctx.mainPrefix = [&countries](const QString& call) {
    if (!IsPlausibleCall(call)) return QString();
    const TCountryData c = countries->FindCountry(call.toUpper());
    return c.IsFound() ? c.MainPrefix : QString();
  };
  ctx.bandKnown = [&bands](const QString& band) { return bands.contains(band, Qt::CaseInsensitive); };
  ctx.modeKnown = [&plan](const QString& mode) { return plan.IsMode(mode); };
  const int code = CallStatus(ctx, args[1], args[2], args[3]);
  CliOut(QString::number(code) + QLatin1Char('\t') + StatusWords(code));
  return 0;
}

}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("status"), QString::fromLatin1(kUsage), RunStatus);
