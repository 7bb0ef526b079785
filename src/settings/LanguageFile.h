#pragma once
// Language files: "Language/<name>.lng" in the program folder, one "original=translation"
// line per text, read like settings files (UTF-8, or the single-byte code page).
//
// Translating one text: trim it and drop every "&"; set aside a leading and a trailing
// bracket character (" # $ % ( ) * < > @ { }); look the rest up by name ignoring letter
// case; failing that, take the first entry in sorted order whose name is a case-sensitive
// prefix of the text followed by " ", ".", "," or ":" and give its translation followed by
// the rest of the text; failing that, the text itself. The set-aside characters are put
// back around the result; the "&" markers are not.
#include "settings/TvIniFile.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TLanguageFile {
 public:
  // Loads a language file; false (and no entries) when it cannot be read.
  bool Load(const QString& path);
  // Entries from "original=translation" lines; lines without "=" or with an empty
  // original are ignored.
  void SetLines(const QStringList& lines);
  bool IsEmpty() const { return entries_.empty(); }
  int Count() const { return static_cast<int>(entries_.size()); }

  QString Translate(const QString& text) const;

 private:
  struct TEntry {
    QString name;
    QString value;
  };
  QString TranslateCore(const QString& text) const;

  std::vector<TEntry> entries_;       // sorted by the whole line, ignoring letter case
  QHash<QString, int> byFoldedName_;  // first entry of each name, ignoring letter case
  QHash<QString, int> byName_;        // first entry of each exact name
  qsizetype maxNameLength_ = 0;
};

// The path of a language file named in the settings ([Language] Language): the file name
// only, in the program folder's Language folder. Empty for an empty name.
QString LanguageFilePath(const QString& fileName);

// The language file of a new installation: the program's English texts as they read
// correctly (its fixed texts keep their spelling in the code and the settings).
inline constexpr const char* kDefaultLanguageFile = "English.lng";

// The language of the running program, used to translate single messages.
// Loads the file that [Language] Language of the main settings names (kDefaultLanguageFile
// when the key is missing); with an empty name or a file that cannot be read, messages are
// not translated. Returns whether a file was loaded.
bool LoadCurrentLanguage(const TTvIniFile& mainSettings);
void SetCurrentLanguage(std::shared_ptr<const TLanguageFile> language);
std::shared_ptr<const TLanguageFile> CurrentLanguage();
// Translates one message with the current language; unchanged when there is none.
QString TranslateMessage(const QString& text);
