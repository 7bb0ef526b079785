#pragma once
// The single-byte code page in which table files and other legacy files hold text.
//
// One code page is in force for the whole process: CP1251 for Russian, Ukrainian,
// Belarusian, Bulgarian and Serbian locales, CP1252 otherwise, or the one named by
// [MainSetup] CodePage. The byte tables are built with iconv once per code page. A
// character the code page lacks is written as "?", and the operator is told once per
// process through the notifier.
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>

class TCodePage {
 public:
  // A code page by its iconv name ("CP1252", "CP1251", ...); nullptr when iconv does not know it.
  static std::shared_ptr<const TCodePage> Create(const QString& name);

  const QString& Name() const { return name_; }
  QString ToUnicode(const char* data, qsizetype size) const;
  QString ToUnicode(const QByteArray& bytes) const { return ToUnicode(bytes.constData(), bytes.size()); }
  // The same into `out`, reusing its storage: readers that decode many values in a row
  // allocate only when a value is longer than the one before.
  void ToUnicode(const char* data, qsizetype size, QString* out) const;
  // Characters that have no byte become '?'; *lost (when given) tells whether that happened.
  QByteArray FromUnicode(QStringView text, bool* lost = nullptr) const;
  // Whether every character of `text` has a byte in this code page.
  bool CanEncode(QStringView text) const;

 private:
  TCodePage() = default;
  QString name_;
  std::array<char16_t, 256> toUnicode_{};
  std::unordered_map<char16_t, unsigned char> fromUnicode_;
};

// The code page for a locale name such as "ru_RU" or "en_GB".
QString DefaultCodePageName(const QString& localeName);

// The process-wide code page (thread-safe to read).
std::shared_ptr<const TCodePage> CurrentCodePage();
// Sets it by name (an empty name means the locale's default); false, leaving it as it was,
// when the name is unknown.
bool SetCurrentCodePage(const QString& name);

// Called once, the first time text loses characters in the current code page.
void SetLostCharacterNotifier(std::function<void(const QString& codePage)> notifier);

// Encodes through the current code page and tells the notifier the first time a character is lost.
QByteArray EncodeLegacy(QStringView text);
QString DecodeLegacy(const char* data, qsizetype size);
inline QString DecodeLegacy(const QByteArray& bytes) { return DecodeLegacy(bytes.constData(), bytes.size()); }
