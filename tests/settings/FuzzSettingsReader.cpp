// Fuzz target: any bytes read as a settings file (and as a language file) must not crash,
// and reads must answer as a plain scan of the lines would, before and after writes.
#include "settings/LanguageFile.h"
#include "settings/TvIniFile.h"

#include "common/Messages.h"

#include <cstdint>
#include <cstdlib>

namespace {
QString ScanRead(const QStringList& lines, const QString& section, const QString& key) {
  int i = 0;
  while (i < lines.size() && lines[i].compare(QLatin1Char('[') + section + QLatin1Char(']'), Qt::CaseInsensitive) != 0)
    ++i;
  for (++i; i < lines.size() && !lines[i].startsWith(QLatin1Char('[')); ++i) {
    if (lines[i].isEmpty() || !lines[i].startsWith(key)) continue;
    qsizetype p = key.size();
    while (p < lines[i].size() && lines[i][p] == QLatin1Char(' ')) ++p;
    if (p < lines[i].size() && lines[i][p] == QLatin1Char('=')) return lines[i].mid(p + 1);
  }
  return QStringLiteral("\x01missing");
}

void Check(const TTvIniFile& ini, const QStringList& sections, const QStringList& keys) {
  for (const QString& s : sections)
    for (const QString& k : keys)
      if (ini.ReadString(s, k, QStringLiteral("\x01missing")) != ScanRead(ini.Lines(), s, k)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TMessageSink silence = SetMessageSink([](const QString&, const QString&, TMsgKind) {});
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QStringList lines = TTvIniFile::DecodeLines(bytes);

  // What is written reads back as the same lines.
  if (lines.isEmpty() || !lines[0].startsWith(QChar(0xFEFF))) {
    if (TTvIniFile::DecodeLines(TTvIniFile::EncodeLines(lines)) != lines) std::abort();
  }

  TTvIniFile ini;
  ini.SetLines(lines);
  QStringList sections = ini.Sections();
  sections << QStringLiteral("Fresh");
  if (sections.size() > 8) sections.resize(8);
  QStringList keys{QString(), QStringLiteral("Key")};
  for (const QString& line : lines.mid(0, 12)) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    keys << (eq >= 0 ? line.left(eq) : line.left(4));
  }
  Check(ini, sections, keys);

  for (const QString& s : sections) {
    for (const QString& k : keys.mid(0, 4)) {
      ini.ReadInteger(s, k, 0);
      ini.ReadBool(s, k, false);
      ini.ReadFloat(s, k, 0);
      ini.ReadChar(s, k, QChar());
      ini.ReadColor(s, k, TTvColor());
      TTvFont font;
      ini.ReadFont(s, k, font);
      QStringList list;
      ini.ReadStrings(s, k, list);
      if (list.size() > lines.size()) std::abort();
    }
  }

  // Writes keep the file consistent for later reads.
  const QString value = lines.isEmpty() ? QString() : lines.last();
  ini.WriteString(sections.first(), keys.last(), value);
  ini.WriteStrings(sections.last(), keys[keys.size() / 2], lines.mid(0, 3));
  ini.WriteString(QStringLiteral("Fresh"), QStringLiteral("Key"), value);
  Check(ini, sections, keys);
  QStringList back;
  ini.ReadStrings(sections.last(), keys[keys.size() / 2], back);

  TLanguageFile language;
  language.SetLines(lines);
  for (const QString& line : lines.mid(0, 8)) language.Translate(line);
  return 0;
}
