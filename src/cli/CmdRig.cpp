// tovak-cli rig show FILE
// tovak-cli rig encode FORMAT LEN MULTIPLY ADD VALUE
// tovak-cli rig decode FORMAT MULTIPLY ADD HEX
#include "cli/CliCommand.h"
#include "common/Numbers.h"
#include "radio/RigCommands.h"

namespace {
const char kUsage[] =
    "rig show FILE\n"
    "rig encode FORMAT LEN MULTIPLY ADD VALUE\n"
    "rig decode FORMAT MULTIPLY ADD HEX";

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

QString CommandLine(const QString& section, const QByteArray& command, int replyLength, const QByteArray& replyEnd,
                    const TValidate& validate) {
  const auto end = DecodeReplyEnd(replyEnd);
  return section + QLatin1Char('\t') + Hex(command) + QLatin1Char('\t') + QString::number(replyLength) +
         QLatin1Char('\t') + (end ? Hex(QByteArray(1, static_cast<char>(*end))) : QString()) + QLatin1Char('\t') +
         Hex(validate.Mask) + QLatin1Char('|') + Hex(validate.Value);
}

QString ValueLine(const QString& section, const TRigValue& v) {
  return QStringLiteral("value\t%1\t%2|%3|%4|%5|%6|%7")
      .arg(section)
      .arg(v.Start)
      .arg(v.Len)
      .arg(ValueFormatName(v.Format), FormatFloat(v.Multiply), FormatFloat(v.Add), RigParamName(v.Param));
}

int Show(const QString& path) {
  TRigFile rig;
  QString error;
  if (!ReadRigIniFile(path, &rig, &error)) return CliFail(error);
  const TRigCommands& c = rig.Commands;
  for (const auto& init : c.Init) CliOut(CommandLine(init.Section, init.Command, init.ReplyLength, {}, init.Validate));
  for (const auto& set : c.Set)
    if (set.Exists) CliOut(CommandLine(RigParamName(set.Param), set.Command, set.ReplyLength, set.ReplyEnd, set.Validate));
  for (const auto& st : c.Status) CliOut(CommandLine(st.Section, st.Command, st.ReplyLength, st.ReplyEnd, st.Validate));
  for (const auto& set : c.Set)
    if (set.Exists && set.Value.Present) CliOut(ValueLine(RigParamName(set.Param), set.Value));
  for (const auto& st : c.Status)
    for (const auto& v : st.Values) CliOut(ValueLine(st.Section, v));
  for (const auto& st : c.Status)
    for (const auto& f : st.Flags)
      CliOut(QStringLiteral("flag\t%1\t%2|%3|%4").arg(st.Section, Hex(f.Pattern.Mask), Hex(f.Pattern.Value), RigParamName(f.Param)));
  CliOut(QStringLiteral("readable\t") + RigParamMaskNames(rig.ReadableParams));
  CliOut(QStringLiteral("writeable\t") + RigParamMaskNames(rig.WriteableParams));
  return 0;
}

// A format by name (vfText ...) or by its code 0..8.
bool ParseFormat(const QString& text, TValueFormat* out) {
  bool isNumber = false;
  const int code = text.toInt(&isNumber);
  if (isNumber) {
    if (code < 0 || code > vfNone) return false;
    *out = static_cast<TValueFormat>(code);
    return true;
  }
  *out = ValueFormatFromName(text);
  return true;
}

int Encode(const QStringList& a) {
  TValueFormat format;
  bool lenOk = false, valueOk = false;
  const int len = a[1].toInt(&lenOk);
  const qlonglong value = a[4].toLongLong(&valueOk);
  if (!ParseFormat(a[0], &format)) return CliFail(QStringLiteral("unknown format: ") + a[0]);
  if (!lenOk || len < 0 || len > kMaxRigValueBytes) return CliFail(QStringLiteral("LEN must be 0..%1").arg(kMaxRigValueBytes));
  if (!valueOk) return CliFail(QStringLiteral("VALUE is not an integer: ") + a[4]);
  bool ok = true;
  const QByteArray bytes = EncodeRigValue(format, len, LenientStrToFloat(a[2]), LenientStrToFloat(a[3]), value, &ok);
  if (!ok) return CliFail(QStringLiteral("scaled value does not fit 32 bits"));
  CliOut(Hex(bytes));
  return 0;
}

int Decode(const QStringList& a) {
  TValueFormat format;
  if (!ParseFormat(a[0], &format)) return CliFail(QStringLiteral("unknown format: ") + a[0]);
  QByteArray bytes;
  const QByteArray hex = a[3].toLatin1();
  if (!ParseRigBytes(hex, &bytes) || hex.startsWith('(') || (hex.size() % 2) != 0)
    return CliFail(QStringLiteral("HEX is not a string of hexadecimal pairs: ") + a[3]);
  if (bytes.size() > kMaxRigValueBytes) return CliFail(QStringLiteral("HEX is longer than %1 bytes").arg(kMaxRigValueBytes));
  TRigValue v;
  v.Present = true;
  v.Len = static_cast<int>(bytes.size());
  v.Format = format;
  v.Multiply = LenientStrToFloat(a[1]);
  v.Add = LenientStrToFloat(a[2]);
  v.Param = pmFreq;  // any parameter: an unusable value comes back as pmUnknown
  const TDecodedValue d = DecodeRigValue(v, bytes);
  CliOut(d.Param == pmUnknown ? QStringLiteral("unknown") : QString::number(d.Value));
  return 0;
}

int RunRig(const QStringList& args) {
  const QString usage = QString::fromLatin1(kUsage);
  if (args.isEmpty()) return CliUsage(usage);
  const QString sub = args[0];
  const QStringList rest = args.mid(1);
  if (sub == QLatin1String("show") && rest.size() == 1) return Show(rest[0]);
  if (sub == QLatin1String("encode") && rest.size() == 5) return Encode(rest);
  if (sub == QLatin1String("decode") && rest.size() == 4) return Decode(rest);
  return CliUsage(usage);
}
}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("rig"), QString::fromLatin1(kUsage), RunRig);
