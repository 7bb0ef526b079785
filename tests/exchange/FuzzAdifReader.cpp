// ADIF bytes through the reader, with a block size taken from the first byte so that tags
// meet block ends everywhere; every record read is written and read again, and a second
// write must give the same line (writing is stable once a value has been through it).
#include "exchange/AdifReader.h"
#include "exchange/AdifWriter.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<TQSORecord> Read(const QByteArray& bytes, int blockSize) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  TAdifReader reader(TAdifSettings(), blockSize);
  reader.SetInput(&buffer);
  std::vector<TQSORecord> records;
  reader.ReadAdifFile([&records](TQSORecord& r, const QByteArray&) {
    if (records.size() < 64) records.push_back(r);
  });
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int blockSize = 16 + data[0];
  const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  for (const TQSORecord& r : Read(bytes, blockSize)) {
    const std::vector<TQSORecord> once = Read(AdifRecordLine(r), TAdifReader::kBlockSize);
    if (once.size() != 1) std::abort();
    const QByteArray line = AdifRecordLine(once[0]);
    const std::vector<TQSORecord> twice = Read(line, TAdifReader::kBlockSize);
    if (twice.size() != 1 || AdifRecordLine(twice[0]) != line) std::abort();
  }
  return 0;
}
