#include "cluster/WebCluster.h"

#include "common/Numbers.h"

const QStringList& WebClusterPaths() {
  static const QStringList paths = {
      "/DxSpots.aspx?count=250&range=1",      "/DxSpots.aspx?count=25&range=1",
      "/DxSpots.aspx?count=50&range=2",       "/DxSpots.aspx?count=50&range=3",
      "/DxSpots.aspx?count=50&range=500",     "/DxSpots.aspx?count=50&range=50",
      "/DxSpots.aspx?count=50&range=502",     "/DxSpots.aspx?count=1000&range=1000",
      "/DxSpots.aspx?count=10000&range=10000", "/MostWantedSpots.aspx"};
  return paths;
}

QString WebClusterText(const QString& body, bool* found) {
  static const QString marker = QStringLiteral("<pre><br>");
  const qsizetype at = body.indexOf(marker);
  if (found) *found = at >= 0;
  if (at < 0) return {};
  const qsizetype start = at + marker.size();
  const qsizetype end = body.indexOf(QLatin1String("</pre>"), start);
  const QString block = body.mid(start, end < 0 ? -1 : end - start);
  QString text;
  text.reserve(block.size());
  for (qsizetype i = 0; i < block.size(); ++i) {
    if (block[i] == QLatin1Char('<')) {
      const qsizetype close = block.indexOf(QLatin1Char('>'), i + 1);
      if (close < 0) break;  // an unclosed tag runs to the end
      i = close;
      continue;
    }
    text.append(block[i]);
  }
  text.replace(QLatin1String("&lt;"), QLatin1String("<"));
  text.replace(QLatin1String("&gt;"), QLatin1String(">"));
  text.replace(QLatin1String("&quot;"), QLatin1String("\""));
  text.replace(QLatin1String("&amp;"), QLatin1String("&"));
  text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
  text.replace(QLatin1String("&#45;"), QLatin1String("-"));
  return text;
}

bool ParseWebSpotLine(QStringView line, TClusterData* out) {
  if (line.size() < 75) return false;
  auto cut = [line](qsizetype from1, qsizetype to1) { return line.mid(from1 - 1, to1 - from1 + 1).trimmed(); };
  TClusterData d;
  d.spotter = cut(1, 10).toString();
  d.freq = LenientStrToFloat(cut(12, 22));
  d.dxCall = cut(24, 36).toString();
  d.info = cut(37, 70).toString();
  d.hour = cut(72, 73).toString();
  d.minute = cut(74, 75).toString();
  TDateTime t;
  if (!SpotDateTime(d.hour, d.minute, TDateTime(0), &t)) return false;
  *out = std::move(d);
  return true;
}

TWebClusterPage ParseWebClusterPage(const QString& body) {
  TWebClusterPage page;
  const QString text = WebClusterText(body, &page.hasSpotBlock);
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    while (i < n && text[i].unicode() <= 31) ++i;
    if (i >= n || text[i] == QLatin1Char('<')) break;
    qsizetype end = text.indexOf(QLatin1Char('\n'), i);
    if (end < 0) end = n;
    QStringView line = QStringView(text).mid(i, end - i);
    i = end + 1;
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.size() < 75) continue;
    TClusterData d;
    if (ParseWebSpotLine(line, &d)) {
      page.spots.push_back(std::move(d));
    } else {
      page.unparsable << line.toString();
    }
  }
  return page;
}
