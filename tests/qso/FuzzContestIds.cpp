// The contest identifier file: whatever the bytes, the parse must not crash and must keep
// its limits and its order.
#include "qso/ContestIdList.h"
#include "settings/TvIniFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::vector<TContestId> ids = ParseContestIds(TTvIniFile::DecodeLines(bytes));
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i].id.size() > 30 || ids[i].description.size() > 50) std::abort();
    if (ids[i].id.contains(QLatin1Char('#'))) std::abort();
    if (i > 0 && ids[i].id < ids[i - 1].id) std::abort();
  }
  return 0;
}
