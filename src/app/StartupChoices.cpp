/*
 * Decides at start which log opens, what the operator is led through and which settings files a
 * configuration uses. It also creates, copies, lists and deletes named configurations, and holds
 * the menu tables for date, time and frequency formats. Every configuration function maps a name
 * to its main and view file through ConfigPair, so a name means the same pair of files everywhere;
 * ChooseStartupLog builds on ChooseLogFile.
 */
#include "app/StartupChoices.h"

#include "common/DataFolder.h"
#include "settings/TvIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool IsDebugParameter(const QStringList& parameters) {
  // Only the first parameter is checked; a "/debug" in a later position is ignored here.
  return !parameters.isEmpty() && parameters.first() == QLatin1String("/debug");
}

QString ChooseLogFile(const QStringList& parameters, const QString& configured, const QString& dataFolder) {
  QString path;
  // A command-line log wins over the configured one; "/debug" as first parameter falls through to
  // the configured log.
  if (!parameters.isEmpty() && !IsDebugParameter(parameters)) path = parameters.first().trimmed();
  else path = configured.trimmed();
  path = NormalizeStoredPath(path);
  // An empty path and an existing file are returned unchanged.
  if (path.isEmpty() || QFileInfo::exists(path)) return path;
  // Example: "/old/home/Log/Main.tvk" is gone but the data folder holds Log/Main.tvk, so that file
  // is opened instead.
  const QString moved = ResolveInFolder(dataFolder, QStringLiteral("Log/") + QFileInfo(path).fileName());
  // A path ending in a folder separator has no file name and gets no fallback; the fallback must
  // be a file, not a folder.
  if (!QFileInfo(path).fileName().isEmpty() && QFileInfo(moved).isFile()) return moved;
  return path;
}

TStartPlan PlanStart(const QString& dataFolder, bool reload, bool guide) {
  TStartPlan plan;
  plan.firstStart = !QFileInfo::exists(ResolveInFolder(dataFolder, QStringLiteral("tovak.ini")));
  // A reload suppresses the guide even when tovak.ini does not exist yet.
  const bool guided = plan.firstStart && guide && !reload;
  plan.welcome = guided;
  plan.stationSetup = guided;
  // The flag file is only checked when neither a reload nor the guide already asks for the
  // chooser.
  plan.chooser = reload || guided ||
                 TTvIniFile::FlagExists(ResolveInFolder(dataFolder, QStringLiteral("Configs")) + QLatin1Char('/'),
                                        QStringLiteral("SelectLogType"));
  return plan;
}

TStartupLog ChooseStartupLog(const QStringList& parameters, const QString& stored, const QString& dataFolder) {
  const bool fromParameter = !parameters.isEmpty() && !IsDebugParameter(parameters);
  const bool named = fromParameter || !stored.trimmed().isEmpty();
  // An empty or blank stored log falls back to Log/NewLog.tvk; a non-blank value is passed on
  // untrimmed, since ChooseLogFile trims it.
  const QString configured =
      stored.trimmed().isEmpty() ? ResolveInFolder(dataFolder, QStringLiteral("Log/NewLog.tvk")) : stored;
  TStartupLog log;
  log.path = ChooseLogFile(parameters, configured, dataFolder);
  log.exists = !log.path.isEmpty() && QFileInfo(log.path).isFile();
  // Example: a first start with no parameters gets NewLog.tvk, not yet a file, so exists and
  // warnMissing are both false; a stored "/x/log.tvk" that has gone gives warnMissing true.
  log.warnMissing = !log.exists && named;
  return log;
}

QString ConfigFolder(bool contest, const QString& dataFolder) {
  return ResolveInFolder(dataFolder, contest ? QStringLiteral("Configs/Contest") : QStringLiteral("Configs/General"));
}

namespace {
// The comparison is case-sensitive: "default" is an ordinary name.
bool IsDefault(const QString& name) { return name.isEmpty() || name == QLatin1String("Default"); }

// The main and view file of a configuration.
std::pair<QString, QString> ConfigPair(bool contest, const QString& name, const QString& dataFolder) {
  // The default pair sits in the data folder itself, not under Configs.
  if (IsDefault(name)) {
    return contest ? std::pair{ResolveInFolder(dataFolder, QStringLiteral("tovak_Contest.ini")),
                               ResolveInFolder(dataFolder, QStringLiteral("tovak_view_Contest.ini"))}
                   : std::pair{ResolveInFolder(dataFolder, QStringLiteral("tovak.ini")),
                               ResolveInFolder(dataFolder, QStringLiteral("tovak_view.ini"))};
  }
  const QDir folder(ConfigFolder(contest, dataFolder));
  // Example: "Field" in the general configuration gives Configs/General/Field.ini and
  // Configs/General/Field.in2.
  return {folder.filePath(name + QStringLiteral(".ini")), folder.filePath(name + QStringLiteral(".in2"))};
}

bool WriteSemicolon(const QString& path) {
  QFile file(path);
  // NewOnly makes the open fail when the file exists, so this never overwrites a file.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  file.setPermissions(DataFilePermissions());
  // True only when all three bytes were written.
  return file.write(";\r\n") == 3;
}
}  // namespace

TConfigFiles ConfigFilesFor(bool contest, const QString& name, const QString& dataFolder) {
  TConfigFiles files;
  files.contest = contest;
  files.name = IsDefault(name) ? QStringLiteral("Default") : name;
  // ConfigPair is given the name as passed, since it recognises an empty name as the default
  // itself.
  std::tie(files.main, files.view) = ConfigPair(contest, name, dataFolder);
  // The keyer file belongs to the mode, the same for every configuration of that mode.
  files.keyer = ResolveInFolder(dataFolder, contest ? QStringLiteral("CWMachine_Contest.ini")
                                                    : QStringLiteral("CWMachine.ini"));
  if (contest) files.contestMacros = ResolveInFolder(dataFolder, QStringLiteral("ContestMacros.ini"));
  return files;
}

QStringList ListConfigs(bool contest, const QString& dataFolder) {
  QStringList names;
  const QFileInfoList files =
      QDir(ConfigFolder(contest, dataFolder)).entryInfoList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
  for (const QFileInfo& file : files) names << file.completeBaseName();
  return names;
}

bool IsValidConfigName(const QString& name) {
  const QString trimmed = name.trimmed();
  // Leading or trailing spaces are refused, e.g. " Field".
  if (trimmed.isEmpty() || trimmed != name || IsDefault(name)) return false;
  // The name becomes a file name inside Configs/: no folder part, no hidden or parent entry.
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')))
    return false;
  for (QChar c : name)
    if (c.unicode() < 0x20) return false;
  return true;
}

bool CreateConfig(bool contest, const QString& name, const QString& dataFolder) {
  // The folder is made before the files are checked, so a first named configuration can be
  // created.
  if (!IsValidConfigName(name) || !EnsureFolder(ConfigFolder(contest, dataFolder))) return false;
  const auto [main, view] = ConfigPair(contest, name, dataFolder);
  // Either file of the pair existing is enough to refuse.
  if (QFileInfo::exists(main) || QFileInfo::exists(view)) return false;
  // When the view file cannot be written the result is false and the main file stays.
  return WriteSemicolon(main) && WriteSemicolon(view);
}

bool CopyConfig(bool contest, const QString& from, const QString& name, const QString& dataFolder) {
  if (!IsValidConfigName(name) || !EnsureFolder(ConfigFolder(contest, dataFolder))) return false;
  // The source may be the default pair or a valid name, so it cannot reach outside the
  // configuration folder either.
  if (!IsDefault(from) && !IsValidConfigName(from)) return false;
  const auto [srcMain, srcView] = ConfigPair(contest, from, dataFolder);
  const auto [main, view] = ConfigPair(contest, name, dataFolder);
  if (QFileInfo::exists(main) || QFileInfo::exists(view)) return false;
  auto copyOne = [](const QString& src, const QString& dst) {
    // An existing source is copied and given the data file mode; a missing one becomes a new file
    // with ";".
    return QFileInfo::exists(src) ? QFile::copy(src, dst) && SetDataFileMode(dst) : WriteSemicolon(dst);
  };
  return copyOne(srcMain, main) && copyOne(srcView, view);
}

bool DeleteConfig(bool contest, const QString& name, const QString& dataFolder) {
  // The name check keeps a path part from reaching a file outside Configs.
  if (IsDefault(name) || !IsValidConfigName(name)) return false;
  const auto [main, view] = ConfigPair(contest, name, dataFolder);
  bool ok = true;
  // Both removals are tried; a file that is not there is no error, and one failed removal makes
  // the result false. Example: only the view file exists, so only it is removed and the result is
  // true.
  if (QFileInfo::exists(main)) ok = QFile::remove(main) && ok;
  if (QFileInfo::exists(view)) ok = QFile::remove(view) && ok;
  return ok;
}

// Each item is the component name, a caption showing a sample date, the Qt pattern and its
// separator; the names spell the month "mm", but the patterns need "MM" because "mm" means minutes
// in Qt.
const std::vector<TFormatItem>& DateFormatItems() {
  static const std::vector<TFormatItem> kItems = {
      {"ddmmyyMemu", "25 03 09", "dd MM yy", " "},
      {"mmddyyMemu", "03 25 09", "MM dd yy", " "},
      {"ddmmyyyyMemu", "25 03 2009", "dd MM yyyy", " "},
      {"mmddyyyyMemu", "03 25 2009", "MM dd yyyy", " "},
      {"yyyymmddMemu", "2009.03.25", "yyyy.MM.dd", "."},
      {"ddmmyy2Memu", "25-03-09", "dd-MM-yy", "-"},
      {"mmddyy2Memu", "03-25-09", "MM-dd-yy", "-"},
      {"ddmmyyyy2Memu", "25-03-2009", "dd-MM-yyyy", "-"},
      {"mmddyyyy2Memu", "03-25-2009", "MM-dd-yyyy", "-"},
      {"ddmmyy3Memu", "25/03/09", "dd/MM/yy", "/"},
      {"mmddyy3Memu", "03/25/09", "MM/dd/yy", "/"},
      {"ddmmyyyy3Memu", "25/03/2009", "dd/MM/yyyy", "/"},
      {"mmddyyyy3Memu", "03/25/2009", "MM/dd/yyyy", "/"},
      {"ddmmmyyMemu", "25 Mar 09", "dd MMM yy", " "},
      {"mmmddyyMemu", "Mar 25 09", "MMM dd yy", " "},
      {"ddmmmyyyyMemu", "25 Mar 2009", "dd MMM yyyy", " "},
      {"mmmddyyyyMemu", "Mar 25 2009", "MMM dd yyyy", " "},
      {"ddmmmmyyMemu", "25 March 09", "dd MMMM yy", " "},
      {"mmmmddyyMemu", "March 25 09", "MMMM dd yy", " "},
      {"ddmmmmyyyyMemu", "25 March 2009", "dd MMMM yyyy", " "},
      {"mmmmddyyyyMemu", "March 25 2009", "MMMM dd yyyy", " "},
  };
  return kItems;
}

// The patterns use "HH", the 24-hour hour; the compact forms have an empty separator.
const std::vector<TFormatItem>& TimeFormatItems() {
  static const std::vector<TFormatItem> kItems = {
      {"Format1230Menu", "1015", "HHmm", ""},
      {"Format12_30Menu", "10 15", "HH mm", " "},
      {"Format12d30Menu", "10:15", "HH:mm", ":"},
      {"Format123050Menu", "101530", "HHmmss", ""},
      {"Format12_30_50Menu", "10 15 30", "HH mm ss", " "},
      {"Format12d30d50Menu", "10:15:30", "HH:mm:ss", ":"},
  };
  return kItems;
}

// The multiplier is stored as FreqFormatMult; the MHz, kHz and Hz items grow by factors of 1000.
const std::vector<TFreqFormatItem>& FreqFormatItems() {
  static const std::vector<TFreqFormatItem> kItems = {
      {"FreqFormatMhzMenu", "Mhz", 1},
      {"FreqFormatKhzMenu", "Khz", 1000},
      {"FreqFormatHzMenu", "Hz", 1000000},
      {"FreqWithDotFormatMenu", "14.250.10", 100000},
  };
  return kItems;
}
