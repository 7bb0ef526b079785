/*
 * Reads where the print designs are configured, works out the calls a printed contact falls back
 * on, rewrites the ADIF hand-off file so each record carries an operator and a station call, and
 * builds the designer program's command line. The TPrintStation from PrintStationOf is what
 * CompletePrintHandOff writes into empty fields, and both DesignerCall forms share one program
 * path.
 */
#include "app/PrintHandOff.h"

#include "app/GeneralSetup.h"
#include "exchange/AdifReader.h"
#include "exchange/AdifWriter.h"
#include "settings/StationProfile.h"
#include "settings/TvIniFile.h"

#include <QCoreApplication>
#include <QDir>

namespace {
// Takes the LabelSetup entry from the shared setup key table, so the default path is the one
// General setup shows; nullptr when the table has no such entry, which PrintDesignPath turns into
// an empty path.
const TSetupKey* DesignKey(TPrintKind kind) {
  const char* name = kind == TPrintKind::Log ? "LogForm" : "QSLForm";
  for (const TSetupKey& k : GeneralSetupKeys())
    if (qstrcmp(k.section, "LabelSetup") == 0 && qstrcmp(k.key, name) == 0) return &k;
  return nullptr;
}
}  // namespace

QString PrintDesignPath(TTvIniFile& main, TPrintKind kind) {
  const TSetupKey* key = DesignKey(kind);
  if (!key) return QString();
  return main.ReadString(QString::fromLatin1(key->section), QString::fromLatin1(key->key), SetupDefaultValue(*key));
}

QString PrintDesignMissingText(const QString& design) {
  return QStringLiteral("File not found:\r\n") + design + QStringLiteral("\r\nGoto setup and check file name!");
}

TPrintStation PrintStationOf(const TTvIniFile& main, const TTvIniFile* profiles, const QString& profile) {
  TPrintStation s;
  // Trimmed and upper-cased, so " dl1abc " becomes "DL1ABC".
  s.operatorCall = main.ReadString(QStringLiteral("MainSetup"), QStringLiteral("Operator"), QString()).trimmed().toUpper();
  if (profiles && !profile.isEmpty())
    s.stationCall = ReadStationProfile(*profiles, profile, TStationProfile{}).call.trimmed().toUpper();
  // Covers a missing profiles file, an empty profile name and a profile whose Call is empty.
  if (s.stationCall.isEmpty()) s.stationCall = s.operatorCall;
  return s;
}

bool CompletePrintHandOff(const QString& path, const TPrintStation& station, const TAdifSettings& settings,
                          QString* error) {
  TAdifReader reader(settings);
  if (!reader.OpenAdifInput(path)) {
    if (error) *error = QStringLiteral("Can not read ") + path;
    return false;
  }
  TAdifWriter writer(settings);
  if (!writer.WriteAdifHeader(path, error)) return false;
  // Only empty fields are filled; a record that already names its operator or station keeps it,
  // and the raw record bytes are not used.
  reader.ReadAdifFile([&](TQSORecord& r, const QByteArray&) {
    if (r.Text(TAdifField::OPERATOR).isEmpty()) r.SetText(TAdifField::OPERATOR, station.operatorCall);
    if (r.Text(TAdifField::STATION_CALLSIGN).isEmpty()) r.SetText(TAdifField::STATION_CALLSIGN, station.stationCall);
    writer.WriteAdifRecord(r);
  });
  reader.CloseAdifInput();
  // The reader is closed first; the call's result is whether the output could be closed.
  return writer.CloseAdifOutput(error);
}

TProgramCall DesignerCall(const QString& design, const QString& handOff) {
  TProgramCall call = DesignerCall();
  call.arguments = {design, handOff};
  return call;
}

TProgramCall DesignerCall() {
  TProgramCall call;
  // Looked up in this application's own folder, not on PATH.
  call.program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velmorandi"));
  return call;
}
