// libFuzzer target for the field values table creation reads as text (tovak-cli table
// create, typed values). The first input byte picks the field kind (and a SmallStr's size),
// the rest is the text, UTF-8. A text that is taken must print as a text that is taken
// again and prints the same.
#include "common/Messages.h"
#include "table/TableText.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    SetMessageSink([](const QString&, const QString&, TMsgKind) {});
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  constexpr int kKinds = static_cast<int>(TTarnFieldKind::Graphic);
  const auto kind = static_cast<TTarnFieldKind>(1 + data[0] % kKinds);
  const int smallSize = 1 + (data[0] >> 4) * 16;
  TTarnFieldList fields;
  fields.Add(MakeField(QStringLiteral("F"), kind, kind == TTarnFieldKind::SmallStr ? smallSize : 0));
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  TTarnRecordData first(fields);
  QString error;
  if (!ParseFieldValue(fields[0], text, &first, &error)) return 0;
  const QString printed = FormatFieldValue(fields[0], first);
  TTarnRecordData second(fields);
  if (!ParseFieldValue(fields[0], printed, &second, &error)) std::abort();
  if (FormatFieldValue(fields[0], second) != printed) std::abort();
  return 0;
}
