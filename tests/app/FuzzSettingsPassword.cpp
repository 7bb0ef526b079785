// Fuzz target: any bytes read as a settings file, then the plain-text password of [LoTW]
// taken out of it, with a keyring that answers (first byte odd) or none. With a keyring no
// read finds the key afterwards; without one a non-empty value stays where it was. The
// value returned is the one a read found before, and only lines of that key go.
// Dictionary: src/app/fuzz/settings_password.dict.
#include "settings/TvIniFile.h"
#include "app/Passwords.h"

#include <QHash>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// Whether a read finds the key at all, whatever its value.
bool Found(const TTvIniFile& ini, const QString& section, const QString& key) {
  return ini.ReadString(section, key, QStringLiteral("\x01")) != QLatin1String("\x01") ||
         ini.ReadString(section, key, QStringLiteral("\x02")) != QLatin1String("\x02");
}

// A keyring that takes everything.
class TMemoryKeyring : public TPasswordBackend {
 public:
  TAnswer Read(const QString& key, QString* password) override {
    if (!entries_.contains(key)) return TAnswer::NotFound;
    *password = entries_.value(key);
    return TAnswer::Done;
  }
  TAnswer Write(const QString& key, const QString& password) override {
    entries_.insert(key, password);
    return TAnswer::Done;
  }
  TAnswer Remove(const QString& key) override {
    entries_.remove(key);
    return TAnswer::Done;
  }

 private:
  QHash<QString, QString> entries_;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool keyring = (data[0] & 1) != 0;
  const QString section = QStringLiteral("LoTW"), key = QStringLiteral("Password");
  TTvIniFile ini(QString(), false);
  ini.SetLines(
      TTvIniFile::DecodeLines(QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1))));
  const QStringList before = ini.Lines();
  const bool found = Found(ini, section, key);
  const QString plain = ini.ReadString(section, key, QString());

  TPasswordStore store(keyring ? std::make_unique<TMemoryKeyring>() : nullptr);
  const QString moved = ReadSettingsPassword(ini, section, key, store);
  const bool stays = !keyring && found && !plain.isEmpty();
  if (Found(ini, section, key) != stays) std::abort();
  if (stays && ini.Lines() != before) std::abort();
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
