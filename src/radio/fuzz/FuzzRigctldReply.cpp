// Fuzz target: replies of rigctld, fed in two pieces split where the first byte says. Nothing
// may crash, a failed reader must stay failed, and every block handed out must respect the
// line limit.
#include "radio/RigctldReply.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t cut = size > 1 ? data[0] % size : 0;
  const QByteArray all(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  TRigctldReader reader;
  const bool first = reader.Feed(all.left(static_cast<qsizetype>(cut)));
  const bool second = reader.Feed(all.mid(static_cast<qsizetype>(cut)));
  if (!first && second) std::abort();
  while (auto block = reader.Next()) {
    if (block->values.size() + block->lines.size() > TRigctldReader::kMaxLines) std::abort();
    for (const auto& [k, v] : block->values) {
      (void)RigctldFrequency(v);
      (void)RigctldModeBits(v);
      (void)RigctldVfo(k);
    }
  }
  return 0;
}
