#include "app/PrintHandOff.h"

#include "app/GeneralSetup.h"
#include "settings/TvIniFile.h"

#include <QCoreApplication>
#include <QDir>

namespace {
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

TProgramCall DesignerCall(const QString& design, const QString& handOff) {
  TProgramCall call = DesignerCall();
  call.arguments = {design, handOff};
  return call;
}

TProgramCall DesignerCall() {
  TProgramCall call;
  call.program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velmorandi"));
  return call;
}
