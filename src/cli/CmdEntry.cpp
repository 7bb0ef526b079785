// tovak-cli entry show CALL [--locator LOC] [--log FILE] [--freq HZ] [--mode MODE]
// tovak-cli entry enter TEXT FREQ_HZ
// tovak-cli entry freq HZ MULT
// tovak-cli entry log FILE CALL [FIELD=VALUE...] --freq HZ --mode MODE
//
// What the QSO entry shows, does on Enter and saves, from the same rules the window runs.
#include "app/LogContext.h"
#include "cli/CliCommand.h"
#include "cli/CliLog.h"
#include "log/DataMod.h"
#include "log/FreqFormat.h"
#include "qso/BandModeData.h"
#include "qso/EntryCommand.h"
#include "qso/QsoEntry.h"

#include <limits>
#include <map>
#include <optional>

namespace {

const char kUsage[] =
    "entry show CALL [--locator LOC] [--log FILE] [--freq HZ] [--mode MODE]\n"
    "entry enter TEXT FREQ_HZ\n"
    "entry freq HZ MULT   (MULT: 1, 1000, 100000 or 1000000)\n"
    "entry log FILE CALL [FIELD=VALUE...] --freq HZ --mode MODE";

std::optional<std::uint32_t> Hertz(const QString& text) {
  bool ok = false;
  const qulonglong v = text.trimmed().toULongLong(&ok);
  if (!ok || v > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return std::uint32_t(v);
}

// The options after the positional arguments: "--name value" pairs; false for anything else.
bool Options(const QStringList& args, qsizetype from, std::map<QString, QString>* named, QStringList* rest) {
  for (qsizetype i = from; i < args.size(); ++i) {
    if (args[i].startsWith(QLatin1String("--"))) {
      if (i + 1 >= args.size()) return false;
      (*named)[args[i].mid(2)] = args[i + 1];
      ++i;
    } else if (rest) {
      rest->append(args[i]);
    } else {
      return false;
    }
  }
  return true;
}

// The entry as the window starts it: every field shown, the radio's state as given.
bool PrepareEntry(TLogContext& context, TEntryRadioState* radio, const std::map<QString, QString>& named) {
  if (const auto it = named.find(QStringLiteral("freq")); it != named.end()) {
    const auto hz = Hertz(it->second);
    if (!hz) {
      CliFail(QStringLiteral("not a frequency in Hz: ") + it->second);
      return false;
    }
    radio->hz = *hz;
  }
  if (const auto it = named.find(QStringLiteral("mode")); it != named.end()) radio->mode = it->second;
  TQsoEntry& entry = context.Entry();
  entry.Options.moreFields1 = true;
  entry.Options.moreFields2 = true;
  entry.Radio = StateRadio(radio);
  entry.RadioChanged();
  return true;
}

int Show(const QStringList& args) {
  std::map<QString, QString> named;
  if (!Options(args, 2, &named, nullptr)) return CliUsage(QString::fromLatin1(kUsage));
  for (const auto& [name, value] : named) {
    if (name != QLatin1String("locator") && name != QLatin1String("log") && name != QLatin1String("freq") &&
        name != QLatin1String("mode"))
      return CliUsage(QString::fromLatin1(kUsage));
  }
  TLogContext context;
  const bool withLog = named.count(QStringLiteral("log")) != 0;
  if (withLog) {
    if (!CliOpenLog(context, named[QStringLiteral("log")], false)) return 1;
  } else {
    QString error;
    if (!context.CreateForTools(&error)) return CliFail(error);
  }
  TEntryRadioState radio;
  if (!PrepareEntry(context, &radio, named)) return 1;
  TQsoEntry& entry = context.Entry();
  if (named.count(QStringLiteral("locator"))) entry.SetFieldText(QStringLiteral("LOC"), named[QStringLiteral("locator")]);
  entry.SetText(TQsoEntry::kCall, args[1]);
  const TStationTexts& s = entry.Station();
  CliOut(QStringLiteral("country\t") + s.country);
  CliOut(QStringLiteral("azdist\t") + s.azDist);
  CliOut(QStringLiteral("latlon\t") + s.latLon);
  CliOut(QStringLiteral("zones\t") + s.zones);
  CliOut(QStringLiteral("sun\t") + s.sun);
  if (withLog) CliOut(QStringLiteral("status\t") + StatusWords(entry.Status()));
  return 0;
}

int Enter(const QString& text, const QString& hzText) {
  const auto hz = Hertz(hzText);
  if (!hz) return CliFail(QStringLiteral("not a frequency in Hz: ") + hzText);
  TLogContext context;
  QString error;
  if (!context.CreateForTools(&error)) return CliFail(error);
  // The call field holds upper case only.
  const TEnterCommand c = EnterCommand(text.toUpper(), *hz, [&context](const QString& t) { return context.BandMode().IsMode(t); });
  switch (c.kind) {
    case TEnterCommand::Mode: CliOut(QStringLiteral("mode\t") + c.mode); break;
    case TEnterCommand::Tune: CliOut(QStringLiteral("tune\t") + QString::number(c.hz)); break;
    default: CliOut(QStringLiteral("move")); break;
  }
  return 0;
}

int Freq(const QString& hzText, const QString& multText) {
  const auto hz = Hertz(hzText);
  if (!hz) return CliFail(QStringLiteral("not a frequency in Hz: ") + hzText);
  bool ok = false;
  const int mult = multText.toInt(&ok);
  if (!ok || (mult != 1 && mult != 1000 && mult != 100000 && mult != 1000000))
    return CliFail(QStringLiteral("not a frequency format: ") + multText);
  CliOut(FormatLogFreq(*hz / 1e6, mult));
  return 0;
}

int Log(const QStringList& args) {
  std::map<QString, QString> named;
  QStringList assignments;
  if (!Options(args, 3, &named, &assignments) || !named.count(QStringLiteral("freq")) ||
      !named.count(QStringLiteral("mode")) || named.size() != 2)
    return CliUsage(QString::fromLatin1(kUsage));
  TLogContext context;
  if (!CliOpenLog(context, args[1], false)) return 1;
  TEntryRadioState radio;
  if (!PrepareEntry(context, &radio, named)) return 1;
  TQsoEntry& entry = context.Entry();
  entry.SetText(TQsoEntry::kCall, args[2]);
  // What the half-second look-up fills comes first; the values given win over it.
  entry.RunLookup();
  for (const QString& a : assignments) {
    const qsizetype eq = a.indexOf(QLatin1Char('='));
    if (eq <= 0) return CliFail(QStringLiteral("not FIELD=VALUE: ") + a);
    const QString field = a.left(eq);
    if (entry.FieldEdit(field) < 0) return CliFail(QStringLiteral("no entry field for ") + field);
    entry.SetFieldText(field, a.mid(eq + 1));
  }
  TDataMod& dm = context.DataMod();
  QString error;
  // A refused contact: the log is left unsaved and its file exactly as it was.
  if (!entry.SaveQSO()) return 1;
  const QString line = CliRecordLine(dm.LogTable, *dm.LogTable.GetBookmark()->data);
  if (!dm.CloseLog(&error)) return CliFail(error);
  CliOut(line);
  return 0;
}

int RunEntry(const QStringList& args) {
  const QString usage = QString::fromLatin1(kUsage);
  if (args.size() < 2) return CliUsage(usage);
  const QString& sub = args[0];
  if (sub == QLatin1String("show")) return Show(args);
  if (sub == QLatin1String("enter") && args.size() == 3) return Enter(args[1], args[2]);
  if (sub == QLatin1String("freq") && args.size() == 3) return Freq(args[1], args[2]);
  if (sub == QLatin1String("log") && args.size() >= 3) return Log(args);
  return CliUsage(usage);
}

}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("entry"), QString::fromLatin1(kUsage), RunEntry);
