/*
 * Parses a rig description INI into a TRigFile. TRigIniText splits the text into lines and indexes
 * the section headers. TReader turns each section's Command, Validate, ReplyLength, Value and Flag
 * keys into parsed fields, and it stops at the first malformed one with a "[section] key: reason"
 * message. ReadRigIniText collects the numbered INIT sections, one section per settable parameter,
 * and the numbered STATUS sections, and it ORs their parameters into WriteableParams and
 * ReadableParams. RigNames and RigFilePath list and locate rig files in the Rigs folders, and
 * ReadRigIniFile reads one from disk under a size cap.
 */
#include "radio/RigCommands.h"

#include "common/DataFolder.h"
#include "common/Numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// The INI text, read with the line rules of the suite's settings files: a header is a line
// that is exactly "[name]" (name compared without case, first header wins); a section's
// body runs to the next line that begins with "["; a key matches a line that starts with
// the key (case-sensitive) followed by any spaces and "="; empty lines are skipped and every
// other line (";" comments) is ignored. CR LF, LF and lone CR all end a line.
class TRigIniText {
 public:
  // lines_ holds views into the buffer of `text`, so that QByteArray must outlive this object;
  // ReadRigIniText keeps it alive for the whole parse.
  explicit TRigIniText(const QByteArray& text) {
    const char* p = text.constData();
    const qsizetype n = text.size();
    qsizetype start = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;  // a UTF-8 mark from an editor
    // The loop runs up to i == n inclusive, so a last line with no line break after it is still
    // recorded.
    for (qsizetype i = start; i <= n; ++i) {
      if (i == n || p[i] == '\n' || p[i] == '\r') {
        // When the text ends with a line break, or is empty, start has reached n, so no empty line
        // is added: "a\n" gives one line and "a\nb" gives two.
        if (i == n && start == n) break;
        lines_.push_back(QByteArrayView(p + start, i - start));
        // CR followed by LF is a single break, so the LF is skipped here; otherwise it would add
        // an empty line.
        if (i < n && p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
        start = i + 1;
      }
    }
    // Even "[]" counts as a header, with an empty name.
    for (qsizetype i = 0; i < static_cast<qsizetype>(lines_.size()); ++i) {
      const QByteArrayView line = lines_[static_cast<size_t>(i)];
      if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
        const QByteArray name = line.sliced(1, line.size() - 2).toByteArray().toLower();
        if (!headers_.contains(name)) headers_.insert(name, i);
      }
    }
  }

  bool HasSection(const QByteArray& section) const { return headers_.contains(section.toLower()); }

  // The value of `key` in `section` (untrimmed), or nothing when the section or key is missing.
  std::optional<QByteArrayView> Read(const QByteArray& section, QByteArrayView key) const {
    const auto it = headers_.constFind(section.toLower());
    if (it == headers_.constEnd()) return std::nullopt;
    // The search begins on the line after the header and returns the first matching key line.
    for (size_t i = static_cast<size_t>(*it) + 1; i < lines_.size(); ++i) {
      const QByteArrayView line = lines_[i];
      if (line.isEmpty()) continue;
      // Any line starting with "[" ends the body, even one that is not a complete header.
      if (line.front() == '[') break;
      // A key that is only a prefix of a longer name, such as "Value" against "Value1=...", fails
      // the "=" test below, and the scan goes on.
      if (!line.startsWith(key)) continue;
      qsizetype j = key.size();
      while (j < line.size() && line[j] == ' ') ++j;
      // Only spaces, not tabs, may come between the key and "=". The slice keeps any spaces after
      // "=".
      if (j < line.size() && line[j] == '=') return line.sliced(j + 1);
    }
    return std::nullopt;
  }

 private:
  std::vector<QByteArrayView> lines_;
  // Lowercased header name mapped to the index of its line in lines_.
  QHash<QByteArray, qsizetype> headers_;
};

// Values are read trimmed: a stray space after a command or a field must not turn a good
// line into a malformed one.
QByteArray ReadValue(const TRigIniText& ini, const QByteArray& section, QByteArrayView key) {
  const auto v = ini.Read(section, key);
  // A missing key and an empty value both give an empty array, which every caller treats as "not
  // given".
  return v ? v->trimmed().toByteArray() : QByteArray();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsTextForm(const QByteArray& text) { return text.size() >= 2 && text.front() == '(' && text.back() == ')'; }

// Hexadecimal pairs; "." only separates groups; an odd last digit is ignored.
bool ParseHex(QByteArrayView text, QByteArray* out) {
  // Any character other than a hex digit or "." fails the whole string and leaves *out untouched.
  // For example, "0A.1B" gives the bytes 0x0A 0x1B, "ABC" gives only 0xAB, and empty text gives an
  // empty result and true.
  QByteArray digits;
  digits.reserve(text.size());
  for (const char c : text) {
    if (c == '.') continue;
    if (HexDigit(c) < 0) return false;
    digits.append(c);
  }
  out->clear();
  out->reserve(digits.size() / 2);
  for (qsizetype i = 0; i + 1 < digits.size(); i += 2)
    out->append(static_cast<char>(HexDigit(digits[i]) * 16 + HexDigit(digits[i + 1])));
  return true;
}

// Decimal integer with an optional sign.
bool ParseInt(const QByteArray& text, int* out) {
  bool ok = false;
  // Parsing fails on trailing text or overflow; *out is changed only on success.
  const int v = text.trimmed().toInt(&ok, 10);
  if (ok) *out = v;
  return ok;
}

// Binds the index to the caller's error string. Every check returns false through Fail, so callers
// only pass false upward.
struct TReader {
  const TRigIniText& ini;
  QString* error;

  bool Fail(const QByteArray& section, QByteArrayView key, const QString& reason) {
    // A null error pointer just skips the message.
    if (error) *error = QStringLiteral("[%1] %2: %3").arg(QString::fromLatin1(section), QString::fromLatin1(key), reason);
    return false;
  }

  bool Bytes(const QByteArray& section, QByteArrayView key, const QByteArray& text, QByteArray* out) {
    if (ParseRigBytes(text, out)) return true;
    return Fail(section, key, QStringLiteral("not a hexadecimal byte string: %1").arg(QString::fromLatin1(text)));
  }

  bool Pattern(const QByteArray& section, QByteArrayView key, const QByteArray& text, TValidate* out) {
    if (ParseRigValidate(text, out)) return true;
    return Fail(section, key, QStringLiteral("not a valid reply pattern: %1").arg(QString::fromLatin1(text)));
  }

  bool ReplyLength(const QByteArray& section, int* out) {
    const QByteArray text = ReadValue(ini, section, "ReplyLength");
    *out = 0;
    // A missing ReplyLength means 0, not an error; a negative one is rejected.
    if (text.isEmpty()) return true;
    if (!ParseInt(text, out) || *out < 0)
      return Fail(section, "ReplyLength", QStringLiteral("not a length: %1").arg(QString::fromLatin1(text)));
    return true;
  }

  // "Start|Len|Format|Multiply|Add[|Param]"
  bool Value(const QByteArray& section, QByteArrayView key, const QByteArray& text, TRigValue* out) {
    // Fields after the sixth are ignored. Start and Len are trimmed by ParseInt.
    const QList<QByteArray> f = text.split('|');
    if (f.size() < 5) return Fail(section, key, QStringLiteral("fewer than five fields"));
    TRigValue v;
    v.Present = true;
    if (!ParseInt(f[0], &v.Start)) return Fail(section, key, QStringLiteral("Start is not an integer"));
    if (!ParseInt(f[1], &v.Len)) return Fail(section, key, QStringLiteral("Len is not an integer"));
    // Lengths are checked against the reply buffer before anything is sized by them.
    if (v.Start < 0 || v.Len < 0 || v.Start > kMaxRigValueBytes || v.Len > kMaxRigValueBytes - v.Start)
      return Fail(section, key, QStringLiteral("Start or Len out of range"));
    v.Format = ValueFormatFromName(QString::fromLatin1(f[2].trimmed()));
    v.Multiply = LenientStrToFloat(QString::fromLatin1(f[3]));
    v.Add = LenientStrToFloat(QString::fromLatin1(f[4]));
    // With only five fields the parameter is pmUnknown.
    v.Param = f.size() >= 6 ? RigParamFromName(QString::fromLatin1(f[5].trimmed())) : pmUnknown;
    *out = v;
    return true;
  }

  // "pattern|Param" or "mask|value|Param"
  bool Flag(const QByteArray& section, QByteArrayView key, const QByteArray& text, TFlag* out) {
    QList<QByteArray> f;
    if (text.startsWith('(')) {
      // A text pattern may itself hold "|"; the parameter is after the closing parenthesis.
      const qsizetype close = text.lastIndexOf(')');
      const qsizetype bar = close < 0 ? -1 : text.indexOf('|', close);
      if (bar < 0) return Fail(section, key, QStringLiteral("too few fields"));
      f = {text.left(bar), text.mid(bar + 1)};
    } else {
      f = text.split('|');
    }
    if (f.size() < 2) return Fail(section, key, QStringLiteral("too few fields"));
    TFlag flag;
    // Two fields mean pattern and parameter. Three or more mean mask, value and parameter: the
    // first two are joined back as "mask|value" for ParseRigValidate, and any fourth field is
    // ignored.
    if (f.size() == 2) {
      if (!Pattern(section, key, f[0].trimmed(), &flag.Pattern)) return false;
      flag.Param = RigParamFromName(QString::fromLatin1(f[1].trimmed()));
    } else {
      if (!Pattern(section, key, f[0].trimmed() + '|' + f[1].trimmed(), &flag.Pattern)) return false;
      flag.Param = RigParamFromName(QString::fromLatin1(f[2].trimmed()));
    }
    *out = flag;
    return true;
  }

  // Command, Validate and ReplyLength, shared by every kind of section.
  bool Common(const QByteArray& section, QByteArray* command, TValidate* validate, int* replyLength) {
    // An empty Command or Validate parses as an empty byte string or empty pattern. Callers check
    // Command before calling this, so a command-less section never reaches it.
    if (!Bytes(section, "Command", ReadValue(ini, section, "Command"), command)) return false;
    if (!Pattern(section, "Validate", ReadValue(ini, section, "Validate"), validate)) return false;
    return ReplyLength(section, replyLength);
  }
};

}  // namespace

bool ParseRigBytes(const QByteArray& text, QByteArray* out) {
  if (IsTextForm(text)) {
    *out = text.mid(1, text.size() - 2);
    out->replace('.', '\0');
    return true;
  }
  return ParseHex(text, out);
}

bool ParseRigValidate(const QByteArray& text, TValidate* out) {
  TValidate v;
  if (IsTextForm(text)) {
    QByteArray inner = text.mid(1, text.size() - 2);
    const qsizetype bar = inner.indexOf('|');
    // Anything from the first "|" inside the parentheses is dropped, so "(IF|x)" compares "IF".
    if (bar >= 0) inner.truncate(bar);
    v.Mask.fill('\xFF', inner.size());
    v.Value = inner;
    for (qsizetype i = 0; i < inner.size(); ++i) {
      // A "." position gets mask 0 and value 0, so it matches any byte. Every other byte must
      // match exactly.
      if (inner[i] == '.') {
        v.Mask[i] = 0;
        v.Value[i] = 0;
      }
    }
  } else {
    const qsizetype bar = text.indexOf('|');
    if (bar < 0) {
      if (!ParseHex(text, &v.Value)) return false;
      v.Mask.resize(v.Value.size());
      // In a single hex string a zero byte is a wildcard: "FE.00.94" gives the value FE 00 94 and
      // the mask FF 00 FF.
      for (qsizetype i = 0; i < v.Value.size(); ++i) v.Mask[i] = v.Value[i] == 0 ? '\0' : '\xFF';
    } else {
      if (!ParseHex(QByteArrayView(text).first(bar), &v.Mask)) return false;
      if (!ParseHex(QByteArrayView(text).sliced(bar + 1), &v.Value)) return false;
      if (v.Mask.size() != v.Value.size()) return false;
      // A value bit outside the mask can never match; keep the pattern as written.
    }
  }
  *out = v;
  return true;
}

std::optional<uint8_t> DecodeReplyEnd(const QByteArray& replyEnd) {
  if (replyEnd.startsWith('(')) {
    // "(;)" gives ';'. A lone "(" gives no byte.
    if (replyEnd.size() >= 2) return static_cast<uint8_t>(replyEnd[1]);
    return std::nullopt;
  }
  // Otherwise exactly two hex digits are needed, so "FD" gives 0xFD. Empty or other text means no
  // reply-end byte.
  if (replyEnd.size() == 2 && HexDigit(replyEnd[0]) >= 0 && HexDigit(replyEnd[1]) >= 0)
    return static_cast<uint8_t>(HexDigit(replyEnd[0]) * 16 + HexDigit(replyEnd[1]));
  return std::nullopt;
}

bool ReadRigIniText(const QByteArray& text, TRigFile* out, QString* error) {
  *out = TRigFile();
  if (text.size() > kMaxRigFileBytes) {
    if (error) *error = QStringLiteral("file too large");
    return false;
  }
  const TRigIniText ini(text);
  TReader r{ini, error};
  TRigFile rig;

  // INIT, then INIT1, INIT2, ... up to the first one without a command.
  for (int n = 0;; ++n) {
    const QByteArray section = n == 0 ? QByteArray("INIT") : "INIT" + QByteArray::number(n);
    const QByteArray command = ReadValue(ini, section, "Command");
    if (command.isEmpty()) {
      // The unnumbered INIT is optional and the numbering must be unbroken from INIT1. With INIT,
      // INIT1 and INIT3, only INIT and INIT1 are read.
      if (n == 0) continue;
      break;
    }
    TInitCommand init;
    init.Section = QString::fromLatin1(section);
    if (!r.Common(section, &init.Command, &init.Validate, &init.ReplyLength)) return false;
    rig.Commands.Init.push_back(init);
  }

  for (int i = 0; i < kSetCommandCount; ++i) {
    TSetCommand& set = rig.Commands.Set[i];
    // Each slot keeps its parameter even when the section is missing; Exists stays false then.
    set.Param = kSetCommandParams[i];
    const QByteArray section = RigParamName(set.Param).toLatin1();
    if (!ini.HasSection(section)) continue;
    if (ReadValue(ini, section, "Command").isEmpty()) continue;
    if (!r.Common(section, &set.Command, &set.Validate, &set.ReplyLength)) return false;
    // ReplyEnd is kept as raw text here; DecodeReplyEnd turns such text into a byte.
    set.ReplyEnd = ReadValue(ini, section, "ReplyEnd");
    const QByteArray value = ReadValue(ini, section, "Value");
    if (!value.isEmpty() && !r.Value(section, "Value", value, &set.Value)) return false;
    set.Exists = true;
    rig.WriteableParams |= set.Param;
  }

  for (int n = 1;; ++n) {
    // There is no unnumbered STATUS section, and the list ends at the first missing or
    // command-less section.
    const QByteArray section = "STATUS" + QByteArray::number(n);
    if (!ini.HasSection(section) || ReadValue(ini, section, "Command").isEmpty()) break;
    TStatusCommand st;
    st.Section = QString::fromLatin1(section);
    if (!r.Common(section, &st.Command, &st.Validate, &st.ReplyLength)) return false;
    // Without a ReplyLength, the Validate pattern's length is used, so Validate "FE.FE.E0" gives
    // 3.
    if (st.ReplyLength == 0) st.ReplyLength = static_cast<int>(st.Validate.Value.size());
    st.ReplyEnd = ReadValue(ini, section, "ReplyEnd");
    for (int k = 0;; ++k) {
      const QByteArray key = k == 0 ? QByteArray("Value") : "Value" + QByteArray::number(k);
      const QByteArray text = ReadValue(ini, section, key);
      if (text.isEmpty()) {
        // As with INIT, "Value" is optional and then Value1, Value2, ... are read up to the first
        // gap.
        if (k == 0) continue;
        break;
      }
      TRigValue v;
      if (!r.Value(section, key, text, &v)) return false;
      st.Values.push_back(v);
      // Each value's parameter, pmUnknown included, is ORed into ReadableParams.
      rig.ReadableParams |= v.Param;
    }
    for (int k = 1;; ++k) {
      const QByteArray key = "Flag" + QByteArray::number(k);
      const QByteArray text = ReadValue(ini, section, key);
      // Flags start at Flag1, with no unnumbered key.
      if (text.isEmpty()) break;
      TFlag flag;
      if (!r.Flag(section, key, text, &flag)) return false;
      st.Flags.push_back(flag);
      rig.ReadableParams |= flag.Param;
    }
    rig.Commands.Status.push_back(std::move(st));
  }

  *out = std::move(rig);
  return true;
}

QStringList RigNames() {
  QStringList names;
  // Both folders are scanned; a name found in both is listed once, with the spelling from the
  // first folder.
  for (const QString& folder : {DataPath(QStringLiteral("Rigs")), ProgramPath(QStringLiteral("Rigs"))}) {
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files)) {
      if (f.suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) != 0) continue;
      // completeBaseName keeps inner dots, so "a.b.ini" lists as "a.b". The duplicate test is
      // case-sensitive.
      if (!names.contains(f.completeBaseName())) names << f.completeBaseName();
    }
  }
  names.sort(Qt::CaseInsensitive);
  // "None" is always first, after sorting.
  names.prepend(QStringLiteral("None"));
  return names;
}

QString RigFilePath(const QString& name) {
  // The name comes from a settings file: it must not lead out of the Rigs folder.
  if (name.isEmpty() || name == QLatin1String("None") || name.contains(QLatin1Char('/')) ||
      name.contains(QLatin1Char('\\')) || name == QLatin1String("..") || name == QLatin1String("."))
    return {};
  return ReadableDataFile(QStringLiteral("Rigs/") + name + QStringLiteral(".ini"));
}

bool ReadRigIniFile(const QString& path, TRigFile* out, QString* error) {
  *out = TRigFile();
  QFile file(path);
  if (!file.exists()) {
    if (error) *error = QStringLiteral("file not found");
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("cannot read the file");
    return false;
  }
  if (file.size() > kMaxRigFileBytes) {
    if (error) *error = QStringLiteral("file too large");
    return false;
  }
  // At most one byte past the cap is read, so a file that grew after the size check still fails
  // ReadRigIniText's own size test.
  return ReadRigIniText(file.read(kMaxRigFileBytes + 1), out, error);
}
