#include "cluster/ClusterFiles.h"

#include "common/DataFolder.h"
#include "table/TarnDatasetField.h"
#include "table/TarnError.h"
#include "table/TarnTable.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

TFieldDef Def(const char* name, TTarnFieldKind kind, int size) {
  TFieldDef d;
  d.name = QString::fromLatin1(name);
  d.kind = kind;
  d.size = size;
  return d;
}

std::vector<TFieldDef> ServerFields() {
  return {Def("Name", TTarnFieldKind::SmallStr, 40), Def("Address", TTarnFieldKind::SmallStr, 100),
          Def("Port", TTarnFieldKind::Integer, 0), Def("Use", TTarnFieldKind::Boolean, 0)};
}

std::vector<TFieldDef> ScriptFields() {
  return {Def("Promt", TTarnFieldKind::SmallStr, 100), Def("Responce", TTarnFieldKind::SmallStr, 100)};
}

// Opens `path` into `table`; false (with *error) when it exists and cannot be read.
bool OpenFile(TTarnTable& table, const QString& path, QString* error) {
  if (!QFileInfo::exists(path)) return false;
  try {
    table.LoadMode = TTarnLoadMode::lmFile;
    table.SetTableName(path);
    table.Open();
    return true;
  } catch (const ETarnError& e) {
    if (error) *error = e.Message();
    return false;
  }
}

QString FieldText(TTarnTable& t, const char* name) {
  TField* f = t.FindField(QString::fromLatin1(name));
  return f ? f->AsString() : QString();
}

template <typename Fill>
bool WriteTable(const QString& path, const std::vector<TFieldDef>& fields, Fill fill, QString* error) {
  QByteArray image;
  try {
    TTarnTable t;
    t.FieldDefs = fields;
    t.Open();
    fill(t);
    image = t.SaveToStream();
  } catch (const ETarnError& e) {
    if (error) *error = e.Message();
    return false;
  }
  EnsureFolder(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  // The mode is set on the temporary file before anything is written into it.
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(DataFilePermissions()) ||
      file.write(image) != image.size() || !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace

QString TelnetServersPath() { return DataFolder() + QStringLiteral("DATA/Telnet.dat"); }
QString TelnetScriptPath() { return DataFolder() + QStringLiteral("DATA/TelnetScript.dat"); }

std::vector<TTelnetServer> ReadTelnetServers(const QString& path, QString* error) {
  std::vector<TTelnetServer> out;
  TTarnTable t;
  if (!OpenFile(t, path, error)) return out;
  for (t.First(); !t.Eof(); t.Next()) {
    TTelnetServer s;
    s.name = FieldText(t, "Name");
    s.address = FieldText(t, "Address").trimmed();
    TField* port = t.FindField(QStringLiteral("Port"));
    s.port = port ? port->AsInteger() : 0;
    TField* use = t.FindField(QStringLiteral("Use"));
    s.use = use && use->AsBoolean();
    out.push_back(s);
  }
  return out;
}

std::vector<TScriptLine> ReadTelnetScript(const QString& path, QString* error) {
  std::vector<TScriptLine> out;
  TTarnTable t;
  if (!OpenFile(t, path, error)) return out;
  for (t.First(); !t.Eof(); t.Next()) out.push_back({FieldText(t, "Promt"), FieldText(t, "Responce")});
  return out;
}

bool WriteTelnetServers(const QString& path, const std::vector<TTelnetServer>& servers, QString* error) {
  return WriteTable(
      path, ServerFields(),
      [&](TTarnTable& t) {
        for (const TTelnetServer& s : servers) {
          t.Append();
          t.FieldByName("Name")->SetAsString(s.name);
          t.FieldByName("Address")->SetAsString(s.address);
          t.FieldByName("Port")->SetAsInteger(s.port);
          t.FieldByName("Use")->SetAsBoolean(s.use);
          t.Post();
        }
      },
      error);
}

bool WriteTelnetScript(const QString& path, const std::vector<TScriptLine>& script, QString* error) {
  return WriteTable(
      path, ScriptFields(),
      [&](TTarnTable& t) {
        for (const TScriptLine& l : script) {
          t.Append();
          t.FieldByName("Promt")->SetAsString(l.prompt.left(100));
          t.FieldByName("Responce")->SetAsString(l.response.left(100));
          t.Post();
        }
      },
      error);
}

std::vector<TTelnetServer> ParseTelnetServerText(const QString& text) {
  std::vector<TTelnetServer> out;
  static const QRegularExpression spaces(QStringLiteral(" +"));
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QStringList w = line.trimmed().split(spaces, Qt::SkipEmptyParts);
    if (w.isEmpty()) continue;
    TTelnetServer s;
    s.name = w.value(0);
    s.address = w.value(1);
    s.port = w.value(2).toInt();
    out.push_back(s);
  }
  return out;
}
