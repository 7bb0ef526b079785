/*
 * Reads the ADIF renaming entries and the user fields' tag names from the main settings file into
 * a TAdifSettings.
 */
#include "exchange/AdifSettings.h"

#include "settings/TvIniFile.h"

QString AdifUserTag(const TTvIniFile& main, int n) {
  const QString fallback = QStringLiteral("USERDEF") + QString::number(n);
  const QString tag = main.ReadString(QStringLiteral("SetADIFField"), QStringLiteral("USER") + QString::number(n), fallback)
                          .trimmed();
  // A value of nothing but spaces also falls back to "USERDEF" + n.
  return tag.isEmpty() ? fallback : tag;
}

TAdifSettings ReadAdifSettings(const TTvIniFile& main) {
  TAdifSettings s;
  for (int n = 1; n <= 5; ++n) {
    const QString entry =
        main.ReadString(QStringLiteral("ConvertADIFField"), QStringLiteral("ADIFField") + QString::number(n), QString());
    const qsizetype hash = entry.indexOf(QLatin1Char('#'));
    // An entry without '#' is skipped, and so is one with either side empty; "call # my_call"
    // gives FROM "CALL" and TO "MY_CALL".
    if (hash < 0) continue;
    // Tag names are read upper-cased, so the entry is compared upper-cased too.
    TAdifRename r{entry.left(hash).trimmed().toUpper().toUtf8(), entry.mid(hash + 1).trimmed().toUpper().toUtf8()};
    if (r.from.isEmpty() || r.to.isEmpty()) continue;
    s.renames.push_back(std::move(r));
  }
  for (int n = 1; n <= 3; ++n) s.userTags[static_cast<size_t>(n - 1)] = AdifUserTag(main, n).toUtf8();
  return s;
}
