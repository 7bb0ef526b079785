// Fuzz target: cluster text through line assembly and every line grammar, and as a web
// cluster page. The first byte
// chooses where the input is split into two blocks. Nothing may crash, no stored line may
// hold a BEL, CR or LF, or grow past the line cap.
#include "cluster/ClusterLine.h"
#include "cluster/LineBuffer.h"
#include "cluster/WebCluster.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto* text = reinterpret_cast<const char*>(data + 1);
  const qsizetype n = static_cast<qsizetype>(size - 1);
  const qsizetype cut = n == 0 ? 0 : data[0] % (n + 1);
  TLineBuffer buffer(50, 200);
  buffer.SetPrompts({{QByteArray("login:"), QStringLiteral("N0CALL")}});
  auto onLine = [](const QString& line) {
    const TClusterLine r = ReadClusterLine(line);
    if (r.parsed && (r.kind == TClusterLineKind::NodeSpot || r.kind == TClusterLineKind::ListingSpot)) {
      TDateTime t;
      SpotDateTime(r.spot.hour, r.spot.minute, TDateTime(46000.5), &t);
    }
  };
  buffer.Feed(QByteArrayView(text, cut), {}, onLine);
  buffer.Feed(QByteArrayView(text + cut, n - cut), {}, onLine);
  for (const QString& line : buffer.Lines()) {
    if (line.size() > 200 || line.contains(QChar(7)) || line.contains(QChar('\r')) || line.contains(QChar('\n')))
      std::abort();
  }
  // The same bytes as a web cluster page.
  const TWebClusterPage page = ParseWebClusterPage(QString::fromUtf8(text, n));
  for (const TClusterData& d : page.spots)
    if (d.hour.size() != 2 || d.minute.size() != 2) std::abort();
  return 0;
}
