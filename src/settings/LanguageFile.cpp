/*
 * Loads a language file into a sorted list of name and translation entries with two hash indexes,
 * and translates texts against it. Translate strips "&" markers and edge brackets, then hands the
 * rest to TranslateCore, which tries a whole-text match ignoring case and then a prefix match. One
 * loaded file is shared as the current language behind a mutex. Setting it also swaps Qt's own
 * translator for the locale named by its "QtLocale" entry. LoadCurrentLanguage is the usual entry
 * point: it resolves the file name from the main settings, loads the file and publishes the
 * result, or none, through SetCurrentLanguage.
 */
#include "settings/LanguageFile.h"

#include "common/DataFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QThread>
#include <QTranslator>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {
// Keeps the first value stored for a key.
template <typename K, typename V>
void InsertFirst(QHash<K, V>& hash, const K& key, const V& value) {
  // The lookup comes before the insert, so a later duplicate key never replaces the index stored
  // first.
  auto it = hash.find(key);
  if (it == hash.end()) hash.insert(key, value);
}

bool IsBracket(QChar c) {
  switch (c.unicode()) {
    case u'"': case u'#': case u'$': case u'%': case u'(': case u')':
    case u'*': case u'<': case u'>': case u'@': case u'{': case u'}':
      return true;
    default:
      return false;
  }
}

bool IsPrefixSeparator(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char(':');
}

// The mutex guards only the pointer. The language object is const and shared, so a reader keeps
// its copy alive after another language is set.
std::mutex gLanguageMutex;
std::shared_ptr<const TLanguageFile> gLanguage;
}  // namespace

bool TLanguageFile::Load(const QString& path) {
  bool ok = false;
  const QStringList lines = TTvIniFile::ReadTextFile(path, &ok);
  // A failed read still clears the entries, so a reused object never keeps an older file's texts.
  SetLines(ok ? lines : QStringList());
  return ok;
}

void TLanguageFile::SetLines(const QStringList& lines) {
  struct TLine {
    QString line;
    qsizetype eq;
  };
  std::vector<TLine> kept;
  kept.reserve(static_cast<size_t>(lines.size()));
  for (const QString& line : lines) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // eq > 0 drops lines without "=" and lines that start with "=". The translation may be empty
    // and may itself hold "=", since only the first "=" splits the line.
    if (eq > 0) kept.push_back({line, eq});
  }
  // Sorting is by the whole line, so among duplicate names the one with the alphabetically smaller
  // translation comes first. stable_sort keeps file order for lines that compare equal, and
  // InsertFirst below indexes that first entry.
  std::stable_sort(kept.begin(), kept.end(), [](const TLine& a, const TLine& b) {
    return a.line.compare(b.line, Qt::CaseInsensitive) < 0;
  });
  entries_.clear();
  maxNameLength_ = 0;
  byFoldedName_.clear();
  byName_.clear();
  entries_.reserve(kept.size());
  for (const TLine& l : kept) {
    const int index = static_cast<int>(entries_.size());
    entries_.push_back({l.line.left(l.eq), l.line.mid(l.eq + 1)});
    InsertFirst(byFoldedName_, entries_.back().name.toCaseFolded(), index);
    InsertFirst(byName_, entries_.back().name, index);
    // The longest name bounds the prefix scan in TranslateCore.
    maxNameLength_ = std::max(maxNameLength_, l.eq);
  }
}

QString TLanguageFile::TranslateCore(const QString& text) const {
  if (text.isEmpty()) return text;
  const int exact = byFoldedName_.value(text.toCaseFolded(), -1);
  if (exact >= 0) return entries_[static_cast<size_t>(exact)].value;
  // Every name that is a prefix of the text ending just before a separator; the first in
  // sorted order wins.
  int best = -1;
  qsizetype bestLength = 0;
  // A prefix needs a separator after it, so p stops at size - 1, and prefixes longer than any
  // stored name are not tried. For "Delete record: 5" with an entry "Delete record", p = 13 hits
  // ":", and the result is that entry's translation followed by ": 5".
  const qsizetype longest = std::min<qsizetype>(text.size() - 1, maxNameLength_);
  for (qsizetype p = 1; p <= longest; ++p) {
    if (!IsPrefixSeparator(text[p])) continue;
    const int index = byName_.value(text.left(p), -1);
    // A lower index means earlier in sorted order; it does not mean a longer match.
    if (index >= 0 && (best < 0 || index < best)) {
      best = index;
      bestLength = p;
    }
  }
  if (best < 0) return text;
  return entries_[static_cast<size_t>(best)].value + text.mid(bestLength);
}

QString TLanguageFile::Translate(const QString& text) const {
  QString t = text.trimmed();
  t.remove(QLatin1Char('&'));
  if (t.isEmpty()) return t;
  // A lone bracket character would otherwise be set aside and leave nothing to translate.
  if (t.size() == 1 && IsBracket(t[0])) return t;
  QString first;
  QString last;
  // For "(Cancel)" the parentheses are set aside, "Cancel" is translated, and the parentheses are
  // put back around the result.
  if (IsBracket(t[0])) {
    first = t.left(1);
    t.remove(0, 1);
  }
  if (!t.isEmpty() && IsBracket(t.back())) {
    last = t.right(1);
    t.chop(1);
  }
  return first + TranslateCore(t) + last;
}

QString LanguageFilePath(const QString& fileName) {
  // Only a file of the Language folder can be named.
  const QString name = QFileInfo(NormalizeStoredPath(fileName.trimmed())).fileName();
  if (name.isEmpty()) return QString();
  return ProgramPath(QStringLiteral("Language/") + name);
}

bool LoadCurrentLanguage(const TTvIniFile& mainSettings) {
  const QString path = LanguageFilePath(mainSettings.ReadString(QStringLiteral("Language"), QStringLiteral("Language"),
                                                                QString::fromLatin1(kDefaultLanguageFile)));
  std::shared_ptr<TLanguageFile> language;
  if (!path.isEmpty()) {
    auto file = std::make_shared<TLanguageFile>();
    // A file that cannot be read leaves language null, so messages go untranslated rather than
    // through an empty table.
    if (file->Load(path)) language = std::move(file);
  }
  const bool loaded = language != nullptr;
  SetCurrentLanguage(std::move(language));
  return loaded;
}

namespace {
// Qt's own texts (the standard buttons Yes, No, Cancel, the file dialogs) in the language a
// file names with its "QtLocale" entry (Russian.lng: "ru"), from the system's Qt
// translations. Installed and removed on the application's thread only.
void UpdateQtTranslator(const TLanguageFile* language) {
  static QTranslator* installed = nullptr;
  QCoreApplication* app = QCoreApplication::instance();
  // When called from another thread, the previous translator stays installed.
  if (!app || QThread::currentThread() != app->thread()) return;
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
    installed = nullptr;
  }
  const QString key = QStringLiteral("QtLocale");
  const QString locale = language ? language->Translate(key) : QString();
  // Translate returns the key itself when the file has no such entry, and that counts as no
  // locale.
  if (locale.isEmpty() || locale == key) return;
  auto translator = std::make_unique<QTranslator>();
  // If Qt has no translation for that locale, Qt's own texts stay untranslated, because the
  // previous translator has already been removed.
  if (!translator->load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;
  QCoreApplication::installTranslator(translator.get());
  installed = translator.release();
}
}  // namespace

void SetCurrentLanguage(std::shared_ptr<const TLanguageFile> language) {
  // The Qt translator is swapped first, outside the lock; a null language only removes it.
  UpdateQtTranslator(language.get());
  std::lock_guard<std::mutex> lock(gLanguageMutex);
  gLanguage = std::move(language);
}

std::shared_ptr<const TLanguageFile> CurrentLanguage() {
  std::lock_guard<std::mutex> lock(gLanguageMutex);
  return gLanguage;
}

QString TranslateMessage(const QString& text) {
  const auto language = CurrentLanguage();
  return language ? language->Translate(text) : text;
}
