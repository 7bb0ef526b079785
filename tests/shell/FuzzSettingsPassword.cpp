// Fuzz target: any bytes read as a settings file, then the plain-text password of [LoTW]
// taken out of it. Afterwards no read finds the key, the value moved is the one a read
// found before, and only lines of that key went.
#include "shell/TvIniFile.h"
#include "shell/app/Passwords.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// Whether a read finds the key at all, whatever its value.
bool Found(const TTvIniFile& ini, const QString& section, const QString& key) {
  return ini.ReadString(section, key, QStringLiteral("\x01")) != QLatin1String("\x01") ||
         ini.ReadString(section, key, QStringLiteral("\x02")) != QLatin1String("\x02");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString section = QStringLiteral("LoTW"), key = QStringLiteral("Password");
  TTvIniFile ini(QString(), false);
  ini.SetLines(TTvIniFile::DecodeLines(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))));
  const QStringList before = ini.Lines();
  const bool found = Found(ini, section, key);
  const QString plain = ini.ReadString(section, key, QString());

  TPasswordStore store(nullptr);  // no keyring: the session keeps it
  const QString moved = ReadSettingsPassword(ini, section, key, store);
  if (Found(ini, section, key)) std::abort();
  if (moved != (found ? plain : QString())) std::abort();
  if (store.Read(PasswordName(section, key)) != moved) std::abort();

  // The lines left are the old ones in order, less some lines of the key.
  const QStringList& after = ini.Lines();
  qsizetype j = 0;
  for (const QString& line : before) {
    if (j < after.size() && after[j] == line) ++j;
    else if (!line.startsWith(key)) std::abort();
  }
  if (j != after.size()) std::abort();
  return 0;
}
