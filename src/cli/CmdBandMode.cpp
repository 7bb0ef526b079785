// tovak-cli band MHZ    -> bandnumber<TAB>adifband<TAB>planmode
// tovak-cli mode NAME   -> class<TAB>adif<TAB>report
#include "cli/CliCommand.h"
#include "common/Numbers.h"
#include "qso/BandModeData.h"

namespace {
const char kBandUsage[] = "band MHZ";
const char kModeUsage[] = "mode NAME";

int RunBand(const QStringList& args) {
  double mhz = 0;
  if (args.size() != 1 || !TryStrToFloat(args[0].trimmed(), &mhz)) return CliUsage(QString::fromLatin1(kBandUsage));
  TBandModeDataModule data;
  data.OpenForReading();
  CliOut(FormatFloat(data.BandNumberOfFreq(mhz)) + QLatin1Char('\t') + data.BandOfFreq(mhz) + QLatin1Char('\t') +
         data.PlanModeOfFreq(mhz));
  return 0;
}

int RunMode(const QStringList& args) {
  if (args.size() != 1) return CliUsage(QString::fromLatin1(kModeUsage));
  TBandModeDataModule data;
  data.OpenForReading();
  const QString& mode = args[0];
  CliOut(data.ModeClass(mode) + QLatin1Char('\t') + data.AdifModeOf(mode) + QLatin1Char('\t') + data.DefaultReport(mode));
  return 0;
}
}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("band"), QString::fromLatin1(kBandUsage), RunBand);
TOVAK_CLI_COMMAND(QStringLiteral("mode"), QString::fromLatin1(kModeUsage), RunMode);
