/*
 * Converts between country.dat bytes and TCountryFileRecord lists, saves them with an optional
 * backup, and reads CTY files and their CSV companion for MergeCty. Lines are split by
 * ForEachLine. Headers are parsed by ParseCountryHeader, which TCountryList also uses, so the
 * editor and the look-up read a header the same way. Writing pads the fields to fixed columns and
 * wraps the alias lists. Saving first checks every record, then stages the new list and commits
 * the backup before the list. MergeCty works in two passes, so award-only entities are folded into
 * lists that already hold the CTY data.
 */
#include "callsign/CountryFile.h"

#include "callsign/CountryList.h"
#include "common/CodePage.h"

#include "common/DataFolder.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

// ReadSmallFile, ReadCtyFile and ReadCtyCsv all refuse data larger than this.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

// Calls f(line, size) for every line of `bytes`, CR LF or LF ended.
template <typename F>
void ForEachLine(const QByteArray& bytes, F f) {
  const char* data = bytes.constData();
  const qsizetype total = bytes.size();
  qsizetype start = 0;
  while (start < total) {
    qsizetype end = start;
    while (end < total && data[end] != '\n') ++end;
    // `next` is taken before a CR is trimmed, so the following line starts after the LF. A last
    // line without an LF is still delivered. A final LF yields no extra empty line, while empty
    // lines in between arrive with size 0.
    const qsizetype next = end + 1;
    if (end > start && data[end - 1] == '\r') --end;
    // A callback that returns false stops the scan; ReadCtyFile uses this to stop at the first bad
    // header.
    if (!f(data + start, end - start)) return;
    start = next;
  }
}

std::optional<QByteArray> ReadSmallFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileSize) return std::nullopt;
  // Reading at most kMaxFileSize + 1 bytes also catches a file that grew after the size check.
  QByteArray bytes = f.read(kMaxFileSize + 1);
  if (bytes.size() > kMaxFileSize) return std::nullopt;
  return bytes;
}

QString Fixed(double v, int decimals) {
  // A value that rounds to zero is written without a sign ("-0.00" would read back as 0).
  if (std::abs(v) < 0.5 / std::pow(10.0, decimals)) v = 0;
  return QString::number(v, 'f', decimals);
}

// The entries of an alias list without separators, empty ones dropped.
QStringList Entries(const QString& list) {
  // For example, " K1, ,W2;" gives ["K1", "W2"].
  QStringList out;
  QString cur;
  for (QChar c : list) {
    if (c == u',' || c == u';') {
      if (!cur.trimmed().isEmpty()) out.append(cur.trimmed());
      cur.clear();
    } else {
      cur.append(c);
    }
  }
  if (!cur.trimmed().isEmpty()) out.append(cur.trimmed());
  return out;
}

// ["K1", "W2"] gives "K1,W2;". An empty list gives an empty text rather than a lone ";".
QString JoinEntries(const QStringList& entries) { return entries.isEmpty() ? QString() : entries.join(u',') + u';'; }

bool StrictInt(const QString& text, int* out) {
  bool ok = false;
  // toInt fails on an empty text or trailing characters, so "" and "12a" are refused instead of
  // being read as 0.
  const int v = text.trimmed().toInt(&ok, 10);
  if (ok) *out = v;
  return ok;
}

bool StrictDecimal(const QString& text, double* out) {
  bool ok = false;
  // The C locale makes "." the decimal separator whatever the system's locale is.
  const double v = QLocale::c().toDouble(text.trimmed(), &ok);
  if (ok) *out = v;
  return ok;
}

}  // namespace

std::vector<TCountryFileRecord> ReadCountryFile(const QByteArray& bytes,
                                                const std::function<void(int lines)>& progress) {
  std::vector<TCountryFileRecord> out;
  int lines = 0;
  ForEachLine(bytes, [&](const char* line, qsizetype size) {
    // The count includes lines that are skipped.
    if (progress) progress(++lines);
    if (size > 0 && line[0] >= 'A' && line[0] <= 'Z') {
      const TCountryHeader h = ParseCountryHeader(line, size);
      TCountryFileRecord r;
      r.Name = h.data.Name;
      r.WAZ = h.data.WAZ;
      r.ITU = h.data.ITU;
      r.Continent = h.data.Continent;
      r.Latitude = h.data.Latitude;
      r.Longitude = h.data.Longitude;
      r.DiffrentUTC = h.data.DiffrentUTC;
      r.MainPrefix = h.data.MainPrefix;
      // Flag and ADIF stay nullopt when their field is empty, which keeps an empty field apart
      // from a written 0 in memory.
      if (h.hasFlag) r.Flag = h.data.Flag;
      if (h.hasAdif) r.ADIF = h.data.ADIF;
      out.push_back(std::move(r));
    } else if (size > 0 && line[0] == ' ' && !out.empty()) {
      // Trimmed alias lines are joined without adding a separator, so entries stay apart only
      // through the commas that end the lines.
      out.back().PrefixList += QString::fromLatin1(line, size).trimmed();
    }
    return true;
  });
  return out;
}

std::optional<std::vector<TCountryFileRecord>> ReadCountryFilePath(
    const QString& path, const std::function<void(int lines)>& progress) {
  const std::optional<QByteArray> bytes = ReadSmallFile(path);
  if (!bytes) return std::nullopt;
  return ReadCountryFile(*bytes, progress);
}

QByteArray WriteCountryFile(const std::vector<TCountryFileRecord>& records) {
  // The columns are 1-based. Padding to kColumns[i] - 1 bytes starts the field at that column; for
  // example, "Afghanistan:" (12 bytes) is padded to 27, so WAZ starts at column 28. A longer field
  // before it is not cut; the next field just follows it.
  static const int kColumns[] = {28, 33, 38, 44, 53, 63, 71, 79, 85};
  QByteArray out;
  for (const TCountryFileRecord& r : records) {
    // Only the name goes through the legacy code page; the other fields use toLatin1.
    QByteArray line = EncodeLegacy(r.Name) + ':';
    const QString values[] = {
        QString::number(r.WAZ),         QString::number(r.ITU),          r.Continent,
        Fixed(r.Latitude, 2),           Fixed(r.Longitude, 2),           Fixed(r.DiffrentUTC, 1),
        r.MainPrefix,                   QString::number(r.Flag.value_or(0)),
        QString::number(r.ADIF.value_or(0))};
    for (int i = 0; i < 9; ++i) {
      while (line.size() < kColumns[i] - 1) line.append(' ');
      // Every value gets its ':', the last one included.
      line += values[i].toLatin1() + ':';
    }
    out += line + "\r\n";

    // Blanks mean nothing in an alias list; leaving them out keeps a wrapped list from
    // losing or gaining them where a line is cut and trimmed again on reading.
    QString compact = r.PrefixList;
    compact.removeIf([](QChar c) { return c.isSpace(); });
    const QByteArray list = compact.toLatin1();
    if (list.isEmpty()) continue;
    // A short list goes out on one line without wrapping.
    if (list.size() < 66) {
      out += "    " + list + "\r\n";
      continue;
    }
    // A line ends after the entry (with its separator) that takes it past 64 characters.
    qsizetype lineStart = 0;
    auto emitLine = [&](qsizetype end) {
      out += "    ";
      out.append(list.constData() + lineStart, end - lineStart);
      out += "\r\n";
      lineStart = end;
    };
    for (qsizetype i = 0; i < list.size(); ++i) {
      // A line is cut at the first separator that brings it, separator included, past 64 bytes. So
      // every wrapped line but the last has at least 65 bytes, and an entry is never split.
      if ((list[i] == ',' || list[i] == ';') && i + 1 - lineStart > 64) emitLine(i + 1);
    }
    // This writes the tail after the last cut; nothing is left when the list ended exactly at a
    // cut.
    if (lineStart < list.size()) emitLine(list.size());
  }
  return out;
}

QString CountryRecordProblem(const TCountryFileRecord& r) {
  // An empty name gives a null QChar, which is below 'A' and is refused.
  const QChar first = r.Name.isEmpty() ? QChar() : r.Name.front();
  if (first < u'A' || first > u'Z')
    return QStringLiteral("Country name \"%1\" must start with a capital letter A-Z!").arg(r.Name);
  const struct {
    const char* label;
    const QString& text;
  } fields[] = {{"Country name", r.Name}, {"Continent", r.Continent}, {"Main prefix", r.MainPrefix}};
  for (const auto& f : fields) {
    if (f.text.contains(u':'))
      return QStringLiteral("%1 \"%2\" must not contain \":\"!").arg(QLatin1String(f.label), f.text);
    if (f.text.contains(u'\n') || f.text.contains(u'\r'))
      return QStringLiteral("%1 \"%2\" must not contain a line break!").arg(QLatin1String(f.label), f.text);
  }
  return {};
}

namespace {

// Opens `file` and writes `bytes` into its temporary file, flushed so that a full disk
// shows now; nothing is renamed yet.
bool Stage(QSaveFile& file, const QByteArray& bytes) {
  // Each step runs only after the one before it succeeded, and errorString() then describes the
  // step that failed.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Commits a staged file; one that did not exist before gets the data folder's file mode.
bool Commit(QSaveFile& file) {
  // Existence is tested before commit(), because afterwards the file always exists.
  const bool existed = QFileInfo::exists(file.fileName());
  if (!file.commit()) return false;
  if (!existed) SetDataFileMode(file.fileName());
  return true;
}

QString WriteError(const QSaveFile& file) {
  return QStringLiteral("Can not write %1: %2").arg(file.fileName(), file.errorString());
}

}  // namespace

bool SaveCountryFile(const QString& path, const std::vector<TCountryFileRecord>& records, bool keepBackup,
                     QString* error) {
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  for (const TCountryFileRecord& r : records)
    if (const QString problem = CountryRecordProblem(r); !problem.isEmpty()) return fail(problem);

  // The new list is complete on disk before anything is renamed.
  QSaveFile dat(path);
  // The list is staged before the backup is touched, so a failure here changes nothing on disk.
  if (!Stage(dat, WriteCountryFile(records))) return fail(WriteError(dat));

  const QFileInfo info(path);
  // completeBaseName keeps everything before the last dot: "my.country.dat" gives
  // "my.country.bak".
  const QString backupPath = info.dir().filePath(info.completeBaseName() + QStringLiteral(".bak"));
  std::optional<QByteArray> oldBackup;  // to put back if the list itself cannot be renamed
  bool backupWritten = false;
  if (keepBackup && info.exists()) {
    // The current list is read whole, so one larger than kMaxFileSize cannot be backed up and the
    // save fails.
    const std::optional<QByteArray> old = ReadSmallFile(path);
    if (!old) return fail(QStringLiteral("Can not read %1").arg(path));
    // The previous backup is held in memory in case it has to be put back. When it cannot be read,
    // oldBackup stays empty and a failed commit removes the new backup.
    if (QFileInfo(backupPath).isFile()) oldBackup = ReadSmallFile(backupPath);
    QSaveFile backup(backupPath);
    // When the backup fails, `dat` is never committed, and QSaveFile discards its temporary file
    // when it is destroyed.
    if (!Stage(backup, *old) || !Commit(backup)) return fail(WriteError(backup));
    backupWritten = true;
  }
  if (Commit(dat)) return true;

  const QString text = WriteError(dat);
  if (backupWritten) {
    if (oldBackup) {
      QSaveFile restore(backupPath);
      // Putting the old backup back is best effort: its own failure is not reported, and the error
      // text stays the one about `dat`.
      if (Stage(restore, *oldBackup)) restore.commit();
    } else {
      QFile::remove(backupPath);
    }
  }
  return fail(text);
}

bool ReadCtyFile(const QByteArray& bytes, std::vector<TCtyRecord>* out, QString* error,
                 const std::function<void(int lines)>& progress) {
  // Cleared first, so every return starts from an empty vector.
  out->clear();
  if (bytes.size() > kMaxFileSize) {
    if (error) *error = QStringLiteral("CTY file too large");
    return false;
  }
  bool ok = true;
  int lineNo = 0;
  ForEachLine(bytes, [&](const char* line, qsizetype size) {
    ++lineNo;
    if (progress) progress(lineNo);
    if (size == 0) return true;
    // Unlike country.dat, a tab also starts an alias line here.
    if (line[0] == ' ' || line[0] == '\t') {
      if (!out->empty()) out->back().PrefixList += QString::fromLatin1(line, size).trimmed();
      return true;
    }
    QString rest = QString::fromLatin1(line, size);
    QString f[8];
    // The header is split into eight fields at colons. Missing fields stay empty, and an empty
    // numeric field fails the strict parse, so a short header is refused. Text after the eighth
    // colon is dropped.
    for (QString& field : f) {
      const qsizetype colon = rest.indexOf(u':');
      field = (colon < 0 ? rest : rest.left(colon)).trimmed();
      rest = colon < 0 ? QString() : rest.mid(colon + 1);
    }
    TCtyRecord r;
    r.Name = f[0];
    r.Continent = f[3];
    r.MainPrefix = f[7];
    if (!StrictInt(f[1], &r.WAZ) || !StrictInt(f[2], &r.ITU) || !StrictDecimal(f[4], &r.Latitude) ||
        !StrictDecimal(f[5], &r.Longitude) || !StrictDecimal(f[6], &r.DiffrentUTC) || r.WAZ < 0 || r.ITU < 0 ||
        r.WAZ > 65535 || r.ITU > 65535) {
      if (error) *error = QStringLiteral("CTY file line %1: a zone or coordinate is not a number").arg(lineNo);
      ok = false;
      // Returning false stops the scan; the records read before this line stay in *out.
      return false;
    }
    out->push_back(std::move(r));
    return true;
  });
  // Each record's prefix list ends with ';'. A file cut off after a header or inside a
  // list would empty or shorten that country's list: it is refused as a whole.
  if (ok && !out->empty() && !out->back().PrefixList.trimmed().endsWith(u';')) {
    if (error)
      *error = QStringLiteral("CTY file is cut off: the record of %1 has no end (';'), nothing was read")
                   .arg(out->back().Name);
    out->clear();
    return false;
  }
  return ok;
}

QHash<QString, int> ReadCtyCsv(const QByteArray& bytes) {
  QHash<QString, int> out;
  if (bytes.size() > kMaxFileSize) return out;
  ForEachLine(bytes, [&](const char* line, qsizetype size) {
    // Fields are split at every comma, with no quoting.
    const QList<QByteArray> f = QByteArray(line, size).split(',');
    if (f.size() < 3) return true;
    bool ok = false;
    const int adif = f[2].trimmed().toInt(&ok);
    const QString prefix = QString::fromLatin1(f[0].trimmed());
    // Only the first line for a prefix counts, and a number outside 0..65535 is skipped.
    if (ok && adif >= 0 && adif <= 65535 && !prefix.isEmpty() && !out.contains(prefix)) out.insert(prefix, adif);
    return true;
  });
  return out;
}

QString StripCtyDecorations(const QString& prefixList) {
  QString out;
  out.reserve(prefixList.size());
  // `close` is set while the text of a "<", "{" or "~" group is being dropped.
  QChar close;  // the character that ends the group being skipped, or null
  for (QChar c : prefixList) {
    if (!close.isNull()) {
      if (c == close) {
        close = QChar();
      } else if (c == u',' || c == u';') {
        close = QChar();  // an unclosed group ends with its entry
        out.append(c);
      }
      continue;
    }
    if (c == u'<') {
      close = u'>';
    } else if (c == u'{') {
      close = u'}';
    } else if (c == u'~') {
      // A "~" group opens and closes with the same character.
      close = u'~';
    } else {
      out.append(c);
    }
  }
  return out;
}

namespace {

// Adds the entity's zones to entries that have none of their own, when they differ from
// the zones of the country the entries are moved to.
QStringList WithZones(const QStringList& entries, int waz, int itu, const TCountryFileRecord& parent) {
  QStringList out;
  for (QString e : entries) {
    // For example, with parent WAZ 5 and entity WAZ 4, "K1" becomes "K1(4)", while "K1(3)" keeps
    // its own zone.
    if (waz != parent.WAZ && !e.contains(u'(')) e += QStringLiteral("(%1)").arg(waz);
    if (itu != parent.ITU && !e.contains(u'[')) e += QStringLiteral("[%1]").arg(itu);
    out.append(e);
  }
  return out;
}

}  // namespace

TCtyMergeResult MergeCty(std::vector<TCountryFileRecord>* records, const std::vector<TCtyRecord>& cty,
                         const TCtyMergeOptions& options) {
  TCtyMergeResult result;
  auto mergeOne = [&](const TCtyRecord& c) {
    // The ADIF number is looked up by the main prefix as the CTY file spells it, before any
    // upper-casing.
    const auto adif = options.adifByPrefix.constFind(c.MainPrefix);
    const QString list = StripCtyDecorations(c.PrefixList);
    // The first record whose name matches, ignoring case, wins.
    auto found = std::find_if(records->begin(), records->end(), [&](const TCountryFileRecord& r) {
      return r.Name.compare(c.Name, Qt::CaseInsensitive) == 0;
    });
    if (found != records->end()) {
      // The alias list is replaced as a whole; the record's header fields stay as they were.
      found->PrefixList = list;
      // An ADIF number only fills a missing one or a 0.
      if (adif != options.adifByPrefix.constEnd() && found->ADIF.value_or(0) == 0) found->ADIF = *adif;
      return;
    }
    TCountryFileRecord r;
    r.Name = c.Name;
    r.WAZ = c.WAZ;
    r.ITU = c.ITU;
    r.Continent = c.Continent;
    r.Latitude = c.Latitude;
    // A CTY longitude is positive to the west; the record's is positive to the east.
    r.Longitude = -c.Longitude;
    r.DiffrentUTC = c.DiffrentUTC;
    r.MainPrefix = c.MainPrefix.toUpper();
    r.PrefixList = list;
    if (adif != options.adifByPrefix.constEnd()) r.ADIF = *adif;
    records->push_back(std::move(r));
    ++result.newCountries;
  };

  std::vector<const TCtyRecord*> awardOnly;
  int number = 0;
  for (const TCtyRecord& c : cty) {
    if (options.progress) options.progress(++number);
    // Folding needs a known ADIF number. A "*" entity without one is merged like any other record.
    if (options.foldAwardOnly && c.MainPrefix.startsWith(u'*') && options.adifByPrefix.contains(c.MainPrefix))
      awardOnly.push_back(&c);
    else
      mergeOne(c);
  }

  // The award-only entities go last, so that they join their country's new alias list.
  for (const TCtyRecord* c : awardOnly) {
    const int adif = options.adifByPrefix.value(c->MainPrefix);
    auto parent = std::find_if(records->begin(), records->end(), [&](const TCountryFileRecord& r) {
      // The parent is the first record with the same ADIF number whose main prefix does not start
      // with "*". The search includes the records appended in the first pass.
      return r.ADIF.value_or(0) == adif && !r.MainPrefix.startsWith(u'*');
    });
    if (parent == records->end()) {
      result.notes.append(QStringLiteral("%1 (%2): no country with ADIF %3, kept as a country of its own")
                              .arg(c->Name, c->MainPrefix)
                              .arg(adif));
      // mergeOne may still match an existing record by name instead of appending one.
      mergeOne(*c);
      continue;
    }
    QStringList entries = Entries(parent->PrefixList);
    entries += WithZones(Entries(StripCtyDecorations(c->PrefixList)), c->WAZ, c->ITU, *parent);
    // The parent's list is split and joined again, so it ends up with "," separators and a single
    // closing ";".
    parent->PrefixList = JoinEntries(entries);
    ++result.folded;
    result.notes.append(QStringLiteral("%1 (%2) folded into %3 (%4)").arg(c->Name, c->MainPrefix, parent->Name,
                                                                          parent->MainPrefix));
  }
  return result;
}

void SortByMainPrefix(std::vector<TCountryFileRecord>* records) {
  std::stable_sort(records->begin(), records->end(), [](const TCountryFileRecord& a, const TCountryFileRecord& b) {
    // The stable sort keeps records with equal main prefixes in their current order.
    return a.MainPrefix.compare(b.MainPrefix, Qt::CaseSensitive) < 0;
  });
}
