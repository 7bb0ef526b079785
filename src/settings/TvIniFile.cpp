/*
 * Keeps a settings file as a list of text lines and edits "key=value" entries inside "[section]"
 * blocks in place, so comments, order and unknown lines survive. Reads use a header index built on
 * first use and a per-section key index cached by header line. Any edit that moves lines calls
 * DropIndex; replacing a line in place keeps both indexes. Lists are stored as a "key=count" line
 * followed by that many raw lines. Changes stay in memory until Flush, which the destructor calls
 * when write-back is on.
 */
#include "settings/TvIniFile.h"

#include "common/CodePage.h"
#include "common/DataFolder.h"
#include "common/Messages.h"
#include "common/Numbers.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <limits>

namespace {
// Keeps the first value stored for a key.
template <typename K, typename V>
void InsertFirst(QHash<K, V>& hash, const K& key, const V& value) {
  auto it = hash.find(key);
  if (it == hash.end()) hash.insert(key, value);
}

// A settings file larger than this is not a settings file; it is not read (and not overwritten).
constexpr qint64 kMaxFileSize = 64LL * 1024 * 1024;

QString HeaderLine(const QString& section) { return QLatin1Char('[') + section + QLatin1Char(']'); }

// A header needs "[" at the start and "]" at the end; the size check keeps "[" alone from counting
// as one.
bool IsHeaderLine(const QString& line) {
  return line.size() >= 2 && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'));
}

// Any line starting with "[" ends a section body, even one that is not a complete header, such as
// "[abc".
bool StartsBody(const QString& line) { return line.startsWith(QLatin1Char('[')); }

// Whether `line` matches `key` the way reads match: the key, any number of spaces, "=".
// *valueStart receives the index after the "=".
bool ReadMatch(const QString& line, const QString& key, qsizetype* valueStart) {
  // The key match is case-sensitive: "key" does not match a line "Key=1", whereas section names
  // ignore case.
  if (!line.startsWith(key)) return false;
  qsizetype p = key.size();
  while (p < line.size() && line[p] == QLatin1Char(' ')) ++p;
  if (p >= line.size() || line[p] != QLatin1Char('=')) return false;
  *valueStart = p + 1;
  return true;
}

// Integer conversion: blanks around, optional sign, decimal digits or "$"/"0x" hexadecimal
// (hexadecimal up to eight digits, taken as the 32-bit pattern).
bool ParseInteger(QStringView text, int* out) {
  QStringView t = text.trimmed();
  bool negative = false;
  if (!t.isEmpty() && (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+'))) {
    negative = t[0] == QLatin1Char('-');
    t = t.mid(1);
  }
  if (t.isEmpty()) return false;
  qint64 v = 0;
  QStringView hex;
  if (t.startsWith(QLatin1Char('$'))) hex = t.mid(1);
  else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) hex = t.mid(2);
  // Hexadecimal takes eight digits at most and is read as the 32-bit pattern: "$FFFFFFFF" gives
  // -1, and "-$10" gives -16.
  if (!hex.isNull()) {
    if (hex.isEmpty() || hex.size() > 8) return false;
    for (const QChar c : hex) {
      const char16_t u = c.unicode();
      int d;
      if (u >= u'0' && u <= u'9') d = u - u'0';
      else if (u >= u'a' && u <= u'f') d = u - u'a' + 10;
      else if (u >= u'A' && u <= u'F') d = u - u'A' + 10;
      else return false;
      v = (v << 4) | d;
    }
    const auto bits = static_cast<quint32>(v);
    const int value = static_cast<int>(bits);
    *out = negative ? -value : value;
    return true;
  }
  for (const QChar c : t) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    v = v * 10 + (c.unicode() - u'0');
    // The loop stops early to keep v small. 2147483648 is let through so that "-2147483648"
    // reaches the range check below, while "2147483648" fails it.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return false;
  *out = static_cast<int>(v);
  return true;
}

int BlockCount(const QString& value) {
  int n = 0;
  // A count that is missing, malformed or negative means no stored lines, and no message is shown.
  if (!ParseInteger(value, &n) || n < 0) return 0;
  return n;
}
}  // namespace

TTvIniFile::TTvIniFile(const QString& fileName, bool writeBack) : fileName_(fileName), writeBack_(writeBack) {
  // With no file yet, the lines start empty and write-back stays on, so the first Flush creates
  // the file.
  if (fileName_.isEmpty() || !QFileInfo::exists(fileName_)) return;
  bool ok = false;
  lines_ = ReadTextFile(fileName_, &ok);
  // A file that is there but cannot be read must not be replaced by what little we hold.
  if (!ok) {
    readFailed_ = true;
    writeBack_ = false;
  }
}

TTvIniFile::~TTvIniFile() {
  if (writeBack_ && !fileName_.isEmpty()) Flush();
}

QStringList TTvIniFile::DecodeLines(const QByteArray& raw) {
  QByteArray bytes = raw;
  // The UTF-8 byte order mark is dropped before decoding; EncodeLines never writes one.
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  // Any invalid UTF-8 sequence sends the whole file to the single-byte code page.
  if (utf8.hasError()) text = DecodeLegacy(bytes);
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      lines.append(text.mid(start, i - start));
      // CR, LF and CRLF each end one line: "a\r\nb\n" gives "a" and "b" with no empty line after
      // them, while "a\n\nb" keeps its empty middle line.
      if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
      start = i + 1;
    }
  }
  if (start < n) lines.append(text.mid(start));
  return lines;
}

QByteArray TTvIniFile::EncodeLines(const QStringList& lines) {
  QByteArray out;
  for (const QString& line : lines) {
    out += line.toUtf8();
    // Every line ends with CRLF, the last one included.
    out += "\r\n";
  }
  return out;
}

QStringList TTvIniFile::ReadTextFile(const QString& path, bool* ok) {
  QFile f(path);
  // The size is checked after opening, and the read then takes at most kMaxFileSize bytes.
  const bool opened = f.open(QIODevice::ReadOnly) && f.size() <= kMaxFileSize;
  if (ok) *ok = opened;
  if (!opened) return {};
  return DecodeLines(f.read(kMaxFileSize));
}

bool TTvIniFile::Flush() {
  if (fileName_.isEmpty()) return true;
  const QFileInfo info(fileName_);
  // A settings file that would hold nothing is not created; one that exists is emptied.
  if (!info.exists() && std::all_of(lines_.cbegin(), lines_.cend(), [](const QString& l) { return l.trimmed().isEmpty(); }))
    return true;
  // A file that failed to read is never written here; Flush reports that as a failure and shows
  // the message.
  bool ok = !readFailed_ && EnsureFolder(info.absolutePath());
  if (ok) {
    const bool existed = info.exists();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile file(fileName_);
    ok = file.open(QIODevice::WriteOnly);
    // Settings may hold private data: a new file is for its owner only. An existing file
    // keeps the permissions it has.
    if (ok && !existed) ok = file.setPermissions(DataFilePermissions());
    const QByteArray bytes = EncodeLines(lines_);
    // A short write or a failed commit counts as failure, and the file is reported as not created.
    ok = ok && file.write(bytes) == bytes.size() && file.commit();
  }
  if (!ok) ShowMessage(QStringLiteral("Can not create file ") + fileName_, QStringLiteral("Error"));
  return ok;
}

void TTvIniFile::Clear() {
  lines_.clear();
  DropIndex();
}

void TTvIniFile::SetLines(QStringList lines) {
  lines_ = std::move(lines);
  DropIndex();
}

// Both indexes store line numbers, so this must follow any change that inserts or removes lines.
void TTvIniFile::DropIndex() {
  headersValid_ = false;
  headers_.clear();
  keyIndex_.clear();
}

void TTvIniFile::BuildHeaderIndex() const {
  headers_.clear();
  keyIndex_.clear();
  for (int i = 0; i < lines_.size(); ++i) {
    const QString& line = lines_[i];
    // For duplicate sections only the first header is indexed, so reads and writes use the first
    // block.
    if (IsHeaderLine(line)) InsertFirst(headers_, line.mid(1, line.size() - 2).toCaseFolded(), i);
  }
  headersValid_ = true;
}

int TTvIniFile::SectionIndex(const QString& section) const {
  if (!headersValid_) BuildHeaderIndex();
  return headers_.value(section.toCaseFolded(), -1);
}

// Each index is built once per section header and kept until DropIndex. The section body ends at
// the next line starting with "[".
const QHash<QString, QList<int>>& TTvIniFile::KeyIndex(int header) const {
  auto it = keyIndex_.find(header);
  if (it != keyIndex_.end()) return *it;
  QHash<QString, QList<int>> index;
  for (int i = header + 1; i < lines_.size() && !StartsBody(lines_[i]); ++i) {
    const QString& line = lines_[i];
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    // Filed under the text before "=" without its trailing spaces; a key with trailing
    // spaces is looked up under the same name and checked against each line.
    qsizetype k = eq;
    while (k > 0 && line[k - 1] == QLatin1Char(' ')) --k;
    // Several lines may share a key. Their line numbers stay in file order, so FindReadLine
    // returns the first one that matches.
    index[line.left(k)].append(i);
  }
  return *keyIndex_.insert(header, std::move(index));
}

// A key without "=" goes through the index: the key without trailing spaces selects the candidate
// lines, and ReadMatch checks each of them against the key as given. For key "Port", the line
// "Port  =3" is found, with *valueStart just after the "=".
int TTvIniFile::FindReadLine(const QString& section, const QString& key, qsizetype* valueStart) const {
  const int header = SectionIndex(section);
  if (header < 0) return -1;
  if (!key.contains(QLatin1Char('='))) {
    qsizetype k = key.size();
    while (k > 0 && key[k - 1] == QLatin1Char(' ')) --k;
    const auto& index = KeyIndex(header);
    const auto found = index.constFind(QStringView(key).left(k).toString());
    if (found == index.constEnd()) return -1;
    for (const int line : *found)
      if (ReadMatch(lines_[line], key, valueStart)) return line;
    return -1;
  }
  // A key holding "=" is not in the index: scan the body.
  for (int i = header + 1; i < lines_.size() && !StartsBody(lines_[i]); ++i) {
    if (!lines_[i].isEmpty() && ReadMatch(lines_[i], key, valueStart)) return i;
  }
  return -1;
}

// Writes match only "key=" with no spaces, and case-sensitively. With bodyEnd the scan runs to the
// end of the body so a new key can be inserted there; without it the scan stops at the first
// match.
int TTvIniFile::FindWriteLine(int header, const QString& key, int* bodyEnd) const {
  const QString prefix = key + QLatin1Char('=');
  int i = header + 1;
  int found = -1;
  for (; i < lines_.size() && !StartsBody(lines_[i]); ++i) {
    if (found < 0 && lines_[i].startsWith(prefix)) {
      found = i;
      if (!bodyEnd) return found;
    }
  }
  if (bodyEnd) *bodyEnd = i;
  return found;
}

QString TTvIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  qsizetype valueStart = 0;
  const int line = FindReadLine(section, key, &valueStart);
  // The value is the rest of the line, untrimmed and possibly empty.
  return line < 0 ? def : lines_[line].mid(valueStart);
}

QString TTvIniFile::ReadQuotedString(const QString& section, const QString& key, const QString& def) const {
  const QString v = ReadString(section, key, def);
  // One pair of surrounding quotes is stripped, from the default too when the key is missing.
  if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) return v.mid(1, v.size() - 2);
  return v;
}

namespace {
// A value is one line of the file: a line break in it would turn the rest into lines of
// their own (new keys, even sections) at the next load, so breaks are stored as spaces.
QString OneLine(const QString& text) {
  if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) return text;
  QString out = text;
  out.replace(QLatin1Char('\r'), QLatin1Char(' '));
  out.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return out;
}
}  // namespace

void TTvIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  const QString entry = key + QLatin1Char('=') + OneLine(value);
  // With no lines there is nothing to index. A missing section is appended at the end of the file
  // together with its one entry.
  const int header = lines_.isEmpty() ? -1 : SectionIndex(section);
  if (header < 0) {
    lines_.append(HeaderLine(section));
    lines_.append(entry);
    DropIndex();
    return;
  }
  int bodyEnd = 0;
  const int line = FindWriteLine(header, key, &bodyEnd);
  if (line >= 0) {
    // The text before the first "=" stays the same, so the index still holds.
    lines_[line] = entry;
    return;
  }
  // A new key goes after the section's last line, before the next line that starts with "[".
  lines_.insert(bodyEnd, entry);
  DropIndex();
}

int TTvIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  qsizetype valueStart = 0;
  const int line = FindReadLine(section, key, &valueStart);
  if (line < 0) return def;
  const QString value = lines_[line].mid(valueStart);
  int v = 0;
  if (ParseInteger(value, &v)) return v;
  // A malformed number shows the section, key and raw value, then falls back to the default; a
  // missing key shows nothing.
  ShowMessage(section + QLatin1Char(',') + key + QStringLiteral(" = ") + value, QStringLiteral("Error!"));
  return def;
}

void TTvIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

bool TTvIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  qsizetype valueStart = 0;
  const int line = FindReadLine(section, key, &valueStart);
  if (line < 0) return def;
  const QString value = lines_[line].mid(valueStart);
  // Only an exact "1" or "0", or true or false in any case, is read; anything else, surrounding
  // spaces included, gives the default.
  if (value == QLatin1String("1")) return true;
  if (value == QLatin1String("0")) return false;
  const QString upper = value.toUpper();
  if (upper == QLatin1String("TRUE")) return true;
  if (upper == QLatin1String("FALSE")) return false;
  return def;
}

void TTvIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

double TTvIniFile::ReadFloat(const QString& section, const QString& key, double def) const {
  qsizetype valueStart = 0;
  const int line = FindReadLine(section, key, &valueStart);
  if (line < 0) return def;
  // The default is returned only when the key is missing; otherwise the text goes to
  // LenientStrToFloat as it stands.
  return LenientStrToFloat(QStringView(lines_[line]).mid(valueStart));
}

void TTvIniFile::WriteFloat(const QString& section, const QString& key, double value) {
  WriteString(section, key, FormatFloat(value));
}

QChar TTvIniFile::ReadChar(const QString& section, const QString& key, QChar def) const {
  qsizetype valueStart = 0;
  const int line = FindReadLine(section, key, &valueStart);
  if (line < 0) return def;
  const QString& text = lines_[line];
  // An empty value gives a null QChar, not the default. WriteChar writes a null QChar as an empty
  // value, so it round-trips.
  return valueStart < text.size() ? text[valueStart] : QChar();
}

void TTvIniFile::WriteChar(const QString& section, const QString& key, QChar value) {
  WriteString(section, key, value.isNull() ? QString() : QString(value));
}

TTvColor TTvIniFile::ReadColor(const QString& section, const QString& key, TTvColor def) const {
  qsizetype valueStart = 0;
  const int line = FindReadLine(section, key, &valueStart);
  if (line < 0) return def;
  TTvColor c;
  // A colour that cannot be read gives the default.
  return StringToColor(QStringView(lines_[line]).mid(valueStart), &c) ? c : def;
}

void TTvIniFile::WriteColor(const QString& section, const QString& key, TTvColor value) {
  WriteString(section, key, ColorToString(value));
}

TTvFont& TTvIniFile::ReadFont(const QString& section, const QString& key, TTvFont& font) const {
  qsizetype valueStart = 0;
  const int line = FindReadLine(section, key, &valueStart);
  // Fields present in the value overwrite the caller's font, the others keep what it held, and the
  // same object is returned.
  if (line >= 0) ApplyFontString(QStringView(lines_[line]).mid(valueStart), &font);
  return font;
}

void TTvIniFile::WriteFont(const QString& section, const QString& key, const TTvFont& font) {
  WriteString(section, key, FontToString(font));
}

void TTvIniFile::ReadSections(QStringList& list) const {
  // Names are appended to the list in file order with their original case, duplicates included.
  for (const QString& line : lines_)
    if (IsHeaderLine(line)) list.append(line.mid(1, line.size() - 2));
}

QStringList TTvIniFile::Sections() const {
  QStringList list;
  ReadSections(list);
  return list;
}

void TTvIniFile::WriteStrings(const QString& section, const QString& key, const QStringList& list,
                              const TProgress& progress) {
  int header = SectionIndex(section);
  // An existing block is removed first: its "key=count" line plus count following lines, capped at
  // the end of the file.
  if (header >= 0) {
    const int line = FindWriteLine(header, key, nullptr);
    if (line >= 0) {
      const QString& entry = lines_[line];
      const int stored = BlockCount(entry.mid(key.size() + 1));
      const qsizetype left = lines_.size() - line - 1;
      const qsizetype drop = 1 + std::min<qsizetype>(stored, left);
      lines_.remove(line, drop);
    }
  } else {
    // A new section is appended, and its header becomes the insertion point.
    lines_.append(HeaderLine(section));
    header = static_cast<int>(lines_.size()) - 1;
  }
  QStringList block;
  block.reserve(list.size() + 1);
  block.append(key + QLatin1Char('=') + QString::number(list.size()));
  const QString total = QString::number(list.size());
  for (qsizetype i = 0; i < list.size(); ++i) {
    block.append(OneLine(list[i]));
    // Progress is reported once for each item as it is copied.
    if (progress) progress(QStringLiteral("Write rec.: %1/ Total rec.: %2").arg(i + 1).arg(total));
  }
  QStringList merged;
  merged.reserve(lines_.size() + block.size());
  // The block goes at the start of the section body, right after the header, not where the old
  // block stood.
  merged.append(lines_.mid(0, header + 1));
  merged.append(block);
  merged.append(lines_.mid(header + 1));
  lines_ = std::move(merged);
  DropIndex();
}

void TTvIniFile::ReadBlock(const QString& section, const QString& key, QStringList& list, bool append,
                           const TProgress& progress) const {
  const int header = SectionIndex(section);
  if (header < 0) return;
  // The block is found with the write match, so its count line must read exactly "key=count".
  const int line = FindWriteLine(header, key, nullptr);
  if (line < 0) return;
  const int stored = BlockCount(lines_[line].mid(key.size() + 1));
  const qsizetype count = std::min<qsizetype>(stored, lines_.size() - line - 1);
  // A missing, empty or malformed block leaves the list untouched, even when not appending.
  if (count <= 0) return;
  if (!append) list.clear();
  list.reserve(list.size() + count);
  // The total shown is the stored count, which may be larger than the number of lines actually
  // present before the end of the file.
  const QString total = QString::number(stored);
  for (qsizetype i = 0; i < count; ++i) {
    list.append(lines_[line + 1 + i]);
    if (progress) progress(QStringLiteral("Read rec.: %1/ Total rec.: %2").arg(i + 1).arg(total));
  }
}

void TTvIniFile::ReadStrings(const QString& section, const QString& key, QStringList& list,
                             const TProgress& progress) const {
  ReadBlock(section, key, list, false, progress);
}

void TTvIniFile::AppendStrings(const QString& section, const QString& key, QStringList& list,
                               const TProgress& progress) const {
  ReadBlock(section, key, list, true, progress);
}

QStringList TTvIniFile::ReadCheckListItems(const QString& section, const QString& key, QChar separator) const {
  QStringList items;
  ReadStrings(section, key, items);
  const QChar decimal = DecimalSeparator();
  for (QString& item : items) {
    const qsizetype at = item.indexOf(separator);
    // Only the first separator in each item is replaced, by the locale's decimal separator.
    if (at >= 0) item[at] = decimal;
  }
  return items;
}

QString TTvIniFile::FlagPath(const QString& folder, const QString& name) {
  QString path = folder;
  // A "/" is added unless the folder is empty or already ends with one. An empty folder gives a
  // bare name, which is then relative to the working directory.
  if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path + name + QStringLiteral(".ftv");
}

bool TTvIniFile::FlagExists(const QString& folder, const QString& name) {
  return QFileInfo::exists(FlagPath(folder, name));
}

bool TTvIniFile::SetFlag(const QString& folder, const QString& name, bool on) {
  const QString path = FlagPath(folder, name);
  // Turning a flag off also succeeds when the file is already gone.
  if (!on) return !QFileInfo::exists(path) || QFile::remove(path);
  if (!EnsureFolder(folder)) return false;
  const bool existed = QFileInfo::exists(path);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!existed) file.setPermissions(DataFilePermissions());
  // The flag file holds a single line that names the flag; only the file's presence is tested by
  // FlagExists.
  file.write(QStringLiteral("Flag file: %1\r\n").arg(name).toUtf8());
  return file.commit();
}
