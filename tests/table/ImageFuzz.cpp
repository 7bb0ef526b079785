// libFuzzer target for the table image reader.
//
// The first input byte picks the mode: bit 0 turns a plain image into a protected one
// (key block for the password "fuzz", which the session remembers, and the tail
// encrypted) so the fuzzer reaches the record parser of protected tables too; bit 1 reads
// in partial mode; bit 2 sets a load filter; bit 3 reads past the declared record count
// (the repair of a damaged header). Whatever reads cleanly is written again,
// and writing what that writes must give the same bytes.
#include "common/Messages.h"
#include "table/Crc16.h"
#include "table/Sapphire.h"
#include "table/TableImage.h"
#include "table/TarnSession.h"

#include <QByteArray>
#include <QUuid>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const char kPassword[] = "fuzz";
constexpr quint32 kKeyBlockBytes = 40;
const char kKeyText[] = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

QByteArray Protect(const QByteArray& plain) {
  if (plain.size() < 17 || plain[4] != 'S') return plain;
  qint32 sectionLength;
  std::memcpy(&sectionLength, plain.constData() + 13, 4);
  if (sectionLength < 0 || sectionLength > plain.size() - 17) return plain;
  QByteArray key(kKeyText, 38);
  const std::uint16_t crc = Crc16Modbus(key.constData(), 38);
  QByteArray block = key;
  TSapphire(kPassword, 4).Encrypt(block.data(), 38);
  block += static_cast<char>(crc & 0xFF);
  block += static_cast<char>(crc >> 8);
  const qsizetype headEnd = 17 + sectionLength;
  QByteArray tail = plain.mid(headEnd);
  TSapphire(key.constData(), 38).Encrypt(tail.data(), static_cast<size_t>(tail.size()));
  // The total length grows by the key block, so a consistent plain image stays consistent.
  qint32 total;
  std::memcpy(&total, plain.constData(), 4);
  total = static_cast<qint32>(static_cast<quint32>(total) + kKeyBlockBytes);
  return QByteArray(reinterpret_cast<const char*>(&total), 4) + 'P' + block + plain.mid(5, headEnd - 5) + tail;
}

bool Init() {
  SetMessageSink([](const QString&, const QString&, TMsgKind) {});
  TTarnSession::Instance().RememberPassword(QString::fromLatin1(kPassword));
  TTarnSession::Instance().SetPasswordPrompt({});
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool initialised = Init();
  (void)initialised;
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  QByteArray image(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  if (mode & 1) image = Protect(image);
  TTableReadOptions options;
  options.partial = (mode & 2) != 0;
  options.beyondDeclaredCount = (mode & 8) != 0;
  if (mode & 4) options.loadFilter = [](const TTarnRecordData& r) { return r.Fixed().isEmpty() || r.Fixed()[0] != 0; };
  const TTableReadResult read = ReadTableImage(image, options);
  if (!read.ok) return 0;

  TTableWriteOptions write;
  write.password = read.password;
  write.guidSource = [] { return QUuid(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}")); };
  QByteArray first;
  QString error;
  if (!WriteTableImage(read.content, write, &first, &error)) return 0;
  const TTableReadResult again = ReadTableImage(first, TTableReadOptions{});
  if (!again.ok || again.partialFailure || again.content.records.size() != read.content.records.size()) std::abort();
  QByteArray second;
  if (!WriteTableImage(again.content, write, &second, &error) || second != first) std::abort();
  return 0;
}
