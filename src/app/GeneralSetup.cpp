#include "app/GeneralSetup.h"

#include "common/DataFolder.h"
#include "common/Messages.h"
#include "common/Numbers.h"
#include "settings/LanguageFile.h"
#include "qso/StatusLooks.h"
#include "qso/HomePosition.h"

const std::vector<TSetupKey>& GeneralSetupKeys() {
  using K = TSetupKind;
  static const std::vector<TSetupKey> kKeys = {
      {"MainSetup", "Call", K::String, "", "Call", "General", ""},
      {"MainSetup", "Name", K::String, "", "Name", "General", ""},
      {"MainSetup", "QTH", K::String, "", "QTH", "General", ""},
      {"MainSetup", "QSLRem", K::String, "", "QSL remark", "General", ""},
      {"MainSetup", "LatitudeGr", K::String, "0", "Latitude, degrees", "General", ""},
      {"MainSetup", "LatitudeMin", K::String, "0", "Latitude, minutes", "General", ""},
      {"MainSetup", "LatitudeSec", K::String, "0", "Latitude, seconds", "General", ""},
      {"MainSetup", "LongitudeGr", K::String, "0", "Longitude, degrees", "General", ""},
      {"MainSetup", "LongitudeMin", K::String, "0", "Longitude, minutes", "General", ""},
      {"MainSetup", "LongitudeSec", K::String, "0", "Longitude, seconds", "General", ""},
      {"MainSetup", "CheckNewVersion", K::Bool, "False", "Check new version at start", "Options", ""},
      {"MainSetup", "ShowErrorWindow", K::Bool, "True", "Show error window", "Options", ""},
      {"MainSetup", "DecimalSeparator", K::Char, "", "Decimal separator", "Options", ""},
      {"MainSetup", "ThousandSeparator", K::Char, "", "Thousand separator", "Options", ""},
      {"MainSetup", "DoubleCheck", K::Bool, "False", "Check double QSO on import", "Options", ""},
      {"MainSetup", "ShowError", K::Bool, "False", "Show import errors", "Options", ""},
      {"MainSetup", "StickyWindows", K::Bool, "False", "Sticky windows", "Options", ""},
      {"Language", "Language", K::String, kDefaultLanguageFile, "Language file", "Options", ""},
      {"Language", "SwitchToRussian", K::Bool, "False", "Switch keyboard to Russian", "Options", ""},
      {"Language", "QTHUpperLetter", K::Bool, "True", "QTH with upper letter", "Options", ""},
      {"TimeSetup", "UTC", K::String, "0", "Different from UTC, hours", "Time and backup", ""},
      {"TimeSetup", "UseTimeZone", K::Bool, "True", "Use time zone of the system", "Time and backup", ""},
      {"Time", "SyncOnStart", K::Bool, "False", "Synchronize clock at start", "Time and backup", ""},
      {"Time", "URLServer", K::String, "", "Time server", "Time and backup", ""},
      {"BackupSetup", "BackupFilename", K::String, "Backup", "Backup file", "Time and backup", ""},
      {"BackupSetup", "TimeofBackup", K::Integer, "5", "Backup every (minutes)", "Time and backup", "", 1, 1440},
      {"BackupSetup", "TimeBackup", K::Bool, "False", "Backup by time", "Time and backup", ""},
      {"BackupSetup", "ExitBackup", K::Bool, "False", "Backup at exit", "Time and backup", ""},
      {"HotKeys", "UseHotKeys", K::Bool, "False", "Use hot keys", "Hot keys", ""},
      {"HotKeys", "MULTIPLY", K::String, "", "Num *", "Hot keys", ""},
      {"HotKeys", "ADD", K::String, "", "Num +", "Hot keys", ""},
      {"HotKeys", "SUBTRACT", K::String, "", "Num -", "Hot keys", ""},
      {"HotKeys", "DIVIDE", K::String, "", "Num /", "Hot keys", ""},
      {"HotKeys", "SNAPSHOT", K::String, "", "Print Screen", "Hot keys", ""},
      {"HotKeys", "SCROLL", K::String, "", "Scroll Lock", "Hot keys", ""},
      {"HotKeys", "PAUSE", K::String, "", "Pause", "Hot keys", ""},
      {"LabelSetup", "LogForm", K::String, "<data>Label/Log_form.tvx", "Log page design", "Callbook and labels", ""},
      {"LabelSetup", "QSLForm", K::String, "<data>Label/QSL_form.tvx", "QSL label design", "Callbook and labels", ""},
      {"CallBook", "QRZPath", K::String, "<data>CALLBK", "QRZ callbook folder", "Callbook and labels", ""},
      {"CallBook", "InsertDataFormQRZCallbook", K::Bool, "False", "Fill QSO from QRZ callbook", "Callbook and labels", ""},
      {"CallBook", "InsertDataFormRICCallbook", K::Bool, "False", "Fill QSO from RIC callbook", "Callbook and labels", ""},
      {"CallBook", "InsertDataFormQRZCOM", K::Bool, "False", "Fill QSO from QRZ.com", "Callbook and labels", ""},
      {"LoTW", "Call", K::String, "", "LoTW callsign:", "LoTW / eQSL", "LoTW"},
      {"LoTW", "Password", K::Password, "", "LoTW password:", "LoTW / eQSL", "LoTW"},
      {"LoTW", "LocationName", K::String, "", "Name LoTW station location:", "LoTW / eQSL", "LoTW"},
      {"eQSL", "Login", K::String, "", "eQSL login:", "LoTW / eQSL", "eQSL"},
      {"eQSL", "Password", K::Password, "", "eQSL password:", "LoTW / eQSL", "eQSL"},
      {"Lorvex", "Login", K::String, "", "Login:", "LoTW / eQSL", "Lorvex Online"},
      {"Lorvex", "Password", K::Password, "", "Password:", "LoTW / eQSL", "Lorvex Online"},
      {"Lorvex", "AutoSend", K::Bool, "False", "Send each QSO to Lorvex Online when it is saved", "LoTW / eQSL", "Lorvex Online"},
      {"Lorvex", "ShowInfo", K::Bool, "True", "Show the answers of Lorvex Online", "LoTW / eQSL", "Lorvex Online"},
      {"QSLStatus", "PaperQSLR", K::Bool, "True", "Paper QSL", "QSL status", "Confirmed by"},
      {"QSLStatus", "LoTWQSLR", K::Bool, "False", "LoTW", "QSL status", "Confirmed by"},
      {"QSLStatus", "eQSLR", K::Bool, "False", "eQSL", "QSL status", "Confirmed by"},
      {"QSLStatus", "PaperQSLS", K::Bool, "True", "Paper QSL", "QSL status", "Sent by"},
      {"QSLStatus", "LoTWQSLS", K::Bool, "False", "LoTW", "QSL status", "Sent by"},
      {"QSLStatus", "eQSLS", K::Bool, "False", "eQSL", "QSL status", "Sent by"},
      {"WSJTX", "Enabled", K::Bool, "False", "Take QSOs from WSJT-X and JTDX", "WSJT-X / JTDX", ""},
      {"WSJTX", "Address", K::String, "127.0.0.1", "UDP address or multicast group", "WSJT-X / JTDX", ""},
      {"WSJTX", "Port", K::Integer, "2237", "UDP port", "WSJT-X / JTDX", "", 1, 65535},
      {"WSJTX", "AutoLog", K::Bool, "True", "Log automatically, without asking", "WSJT-X / JTDX", ""},
      {"WSJTX", "AnnounceNew", K::Bool, "False", "Announce decoded calls that would be new", "WSJT-X / JTDX", ""},
  };
  return kKeys;
}

QString SetupValueName(const TSetupKey& key) {
  return QString::fromLatin1(key.section) + QLatin1Char('/') + QString::fromLatin1(key.key);
}

QString SetupDefaultValue(const TSetupKey& key) {
  QString def = QString::fromLatin1(key.def);
  if (def.startsWith(QLatin1String("<data>"))) def = DataPath(def.mid(6));
  return def;
}

TSetupValues ReadGeneralSetup(TTvIniFile& main, TPasswordStore& store) {
  TSetupValues values;
  for (const TSetupKey& k : GeneralSetupKeys()) {
    const QString section = QString::fromLatin1(k.section), key = QString::fromLatin1(k.key);
    QString value;
    switch (k.kind) {
      case TSetupKind::Bool:
        value = main.ReadBool(section, key, SetupDefaultValue(k) == QLatin1String("True")) ? QStringLiteral("True")
                                                                                 : QStringLiteral("False");
        break;
      case TSetupKind::Integer:
        value = QString::number(main.ReadInteger(section, key, SetupDefaultValue(k).toInt()));
        break;
      case TSetupKind::Char: {
        const QChar c = main.ReadChar(section, key, QChar());
        value = c.isNull() ? QString() : QString(c);
        break;
      }
      case TSetupKind::String:
        value = main.ReadString(section, key, SetupDefaultValue(k));
        break;
      case TSetupKind::Password:
        value = ReadSettingsPassword(main, section, key, store);
        break;
    }
    values.insert(SetupValueName(k), value);
  }
  return values;
}

bool MoveSettingsPasswords(TTvIniFile& main, TPasswordStore& store) {
  const QStringList before = main.Lines();
  for (const TSetupKey& k : GeneralSetupKeys()) {
    if (k.kind != TSetupKind::Password) continue;
    const QString section = QString::fromLatin1(k.section), key = QString::fromLatin1(k.key);
    // Two different defaults tell a missing key from any stored value.
    if (main.ReadString(section, key, QStringLiteral("\x01")) == QLatin1String("\x01") &&
        main.ReadString(section, key, QStringLiteral("\x02")) == QLatin1String("\x02"))
      continue;
    ReadSettingsPassword(main, section, key, store);
  }
  return main.Lines() != before;
}

namespace {
// The station's own call signs are kept in capitals, as they are logged and sent (the
// cluster login, LoTW's station).
bool IsCallSetting(const QString& section, const QString& key) {
  return key == QLatin1String("Call") &&
         (section == QLatin1String("MainSetup") || section == QLatin1String("LoTW"));
}
}  // namespace

QString HomePositionError(const TSetupValues& values) {
  auto value = [&values](const char* name) { return values.value(QString::fromLatin1(name)); };
  if (!DegreesFromDms(value("MainSetup/LatitudeGr"), value("MainSetup/LatitudeMin"), value("MainSetup/LatitudeSec"), 90))
    return QStringLiteral("Error in home Latitude!");
  if (!DegreesFromDms(value("MainSetup/LongitudeGr"), value("MainSetup/LongitudeMin"), value("MainSetup/LongitudeSec"),
                      180))
    return QStringLiteral("Error in home Longitude!");
  return QString();
}

bool WriteGeneralSetup(TTvIniFile& main, const TSetupValues& values, TPasswordStore& store,
                       const TStatusLooks* looks) {
  auto value = [&values](const char* name) { return values.value(QString::fromLatin1(name)); };
  double utc = 0;
  // The decimal mark may be typed as ".", "," or the chosen separator.
  QString utcText = value("TimeSetup/UTC").trimmed();
  utcText.replace(DecimalSeparator(), QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
  if (!TryStrToFloat(utcText, &utc)) {
    ShowMessage(QStringLiteral("Wrong different from UTC value!"), QStringLiteral("Error!"));
    return false;
  }
  if (const QString error = HomePositionError(values); !error.isEmpty()) {
    ShowMessage(error, QStringLiteral("Error!"));
    return false;
  }
  for (const TSetupKey& k : GeneralSetupKeys()) {
    const QString section = QString::fromLatin1(k.section), key = QString::fromLatin1(k.key);
    const QString v = values.value(SetupValueName(k), SetupDefaultValue(k));
    switch (k.kind) {
      case TSetupKind::Bool:
        main.WriteBool(section, key, v == QLatin1String("True"));
        break;
      case TSetupKind::Integer:
        main.WriteInteger(section, key, v.toInt());
        break;
      case TSetupKind::Char:
        main.WriteChar(section, key, v.isEmpty() ? QChar() : v.at(0));
        break;
      case TSetupKind::String:
        if (section == QLatin1String("TimeSetup") && key == QLatin1String("UTC")) main.WriteFloat(section, key, utc);
        else if (IsCallSetting(section, key)) main.WriteString(section, key, v.trimmed().toUpper());
        else main.WriteString(section, key, v);
        break;
      case TSetupKind::Password: {
        const QString name = PasswordName(section, key);
        const bool changed = store.Read(name) != v;
        if (changed) store.Write(name, v);
        // A plain-text value of an older installation leaves the file once the keyring holds
        // the password or a new password replaces it; without a keyring an unchanged one stays.
        if (changed || store.KeyringAvailable()) RemoveSettingsEntry(main, section, key);
        break;
      }
    }
  }
  if (looks) looks->Write(main);
  return true;
}
