#include "cluster/ClusterLine.h"

#include "common/Numbers.h"

namespace {

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool IsFreqChar(QChar c) { return IsDigit(c) || c == QLatin1Char('.'); }

// Characters `from`..`from + n - 1` (0-based), clipped to the line.
QStringView Cut(QStringView s, qsizetype from, qsizetype n) {
  if (from >= s.size()) return {};
  return s.mid(from, std::min(n, s.size() - from));
}

QString RightTrimmed(QStringView s) {
  qsizetype n = s.size();
  while (n > 0 && s[n - 1].isSpace()) --n;
  return s.left(n).toString();
}

// The lenient frequency rule: digits and "-" stay, ",", "." and the locale's separator
// are the decimal mark, everything else goes; 0 when it still does not convert.
double FreqOf(QStringView text) { return LenientStrToFloat(text); }

}  // namespace

bool MatchesTalkMask(QStringView line) {
  // "* DE *:*": " DE " somewhere, then a ":" after it.
  const qsizetype de = line.indexOf(QLatin1String(" DE "));
  if (de < 0) return false;
  return line.indexOf(QLatin1Char(':'), de + 4) >= 0;
}

TClusterLineKind ClassifyClusterLine(QStringView line) {
  if (line.size() >= 70) {
    if (line.startsWith(QLatin1String("DX de"))) return TClusterLineKind::NodeSpot;
    if (line[6] == QLatin1Char('.') && (line[0] == QLatin1Char(' ') || IsDigit(line[0])) &&
        line.back() == QLatin1Char('>'))
      return TClusterLineKind::ListingSpot;
  }
  if (line.startsWith(QLatin1String("To ALL"))) return TClusterLineKind::Announce;
  if (line.startsWith(QLatin1String("WWV"))) return TClusterLineKind::Wwv;
  if (MatchesTalkMask(line)) return TClusterLineKind::Talk;
  return TClusterLineKind::Other;
}

bool ParseNodeSpot(QStringView line, TClusterData* out) {
  if (line.size() < 74) return false;
  TClusterData d;
  // Spotter: columns 7-14, up to the first colon.
  QStringView spotter = Cut(line, 6, 8);
  const qsizetype colon = spotter.indexOf(QLatin1Char(':'));
  if (colon >= 0) spotter = spotter.left(colon);
  d.spotter = spotter.toString();
  // Frequency: the first run of digits and dots after the spotter.
  qsizetype i = 6 + spotter.size();
  while (i < line.size() && !IsDigit(line[i])) ++i;
  const qsizetype start = i;
  while (i < line.size() && IsFreqChar(line[i])) ++i;
  d.freq = FreqOf(line.mid(start, i - start));
  d.dxCall = Cut(line, 26, 13).trimmed().toString();
  d.info = RightTrimmed(Cut(line, 39, 30));
  d.hour = Cut(line, 70, 2).toString();
  d.minute = Cut(line, 72, 2).toString();
  *out = std::move(d);
  return true;
}

bool ParseListingSpot(QStringView line, TClusterData* out) {
  const qsizetype n = line.size();
  if (n < 2 || line.back() != QLatin1Char('>')) return false;
  TClusterData d;
  qsizetype i = 0;
  while (i < n && line[i] == QLatin1Char(' ')) ++i;
  const qsizetype fStart = i;
  while (i < n && IsFreqChar(line[i])) ++i;
  d.freq = FreqOf(line.mid(fStart, i - fStart));
  while (i < n && line[i] == QLatin1Char(' ')) ++i;
  // A call that would start after column 20 is not a call.
  if (i < 20) {
    const qsizetype cStart = i;
    while (i < n && line[i] != QLatin1Char(' ')) ++i;
    d.dxCall = line.mid(cStart, i - cStart).toString();
  }
  while (i < n && line[i] == QLatin1Char(' ')) ++i;
  while (i < n && line[i] != QLatin1Char(' ')) ++i;  // the date
  // i is on the space after the date: hhmm follow it, then "Z" and a space.
  if (i + 4 >= n) return false;
  d.hour = line.mid(i + 1, 2).toString();
  d.minute = line.mid(i + 3, 2).toString();
  qsizetype infoStart = std::min(i + 6, n);
  while (infoStart < n && line[infoStart] == QLatin1Char(' ')) ++infoStart;
  const qsizetype lt = line.lastIndexOf(QLatin1Char('<'));
  if (lt < 0) return false;
  d.spotter = line.mid(lt + 1, n - 1 - (lt + 1)).toString();
  const qsizetype infoEnd = lt - 1;  // the character just before "<" is the gap
  if (infoEnd > infoStart) d.info = line.mid(infoStart, infoEnd - infoStart).trimmed().toString();
  *out = std::move(d);
  return true;
}

bool ParseSpotLine(QStringView line, TClusterData* out) {
  if (line.size() > 69 && line.startsWith(QLatin1String("DX de"))) return ParseNodeSpot(line, out);
  if (!line.isEmpty() && (line[0] == QLatin1Char(' ') || IsDigit(line[0])) && line.endsWith(QLatin1Char('>')))
    return ParseListingSpot(line, out);
  return false;
}

bool SpotDateTime(const QString& hour, const QString& minute, TDateTime now, TDateTime* out) {
  if (hour.size() != 2 || minute.size() != 2) return false;
  if (!IsDigit(hour[0]) || !IsDigit(hour[1]) || !IsDigit(minute[0]) || !IsDigit(minute[1])) return false;
  const int h = (hour[0].unicode() - '0') * 10 + (hour[1].unicode() - '0');
  const int m = (minute[0].unicode() - '0') * 10 + (minute[1].unicode() - '0');
  TDateTime t;
  if (!TryEncodeTime(h, m, 0, 0, &t)) return false;
  TDateTime day = DatePart(now);
  if (t.value - TimePart(now).value > 0.042) day = TDateTime(day.value - 1);
  *out = CombineDateTime(day, t);
  return true;
}

TSolarNumbers ParseWwv(QStringView line) {
  auto number = [line](QLatin1String key, qsizetype width) {
    const qsizetype at = line.indexOf(key);
    if (at < 0) return -1;
    int v = 0;
    bool any = false;
    for (QChar c : Cut(line, at + key.size(), width)) {
      if (!IsDigit(c)) continue;
      v = v * 10 + (c.unicode() - '0');
      any = true;
    }
    return any ? v : -1;
  };
  TSolarNumbers s{number(QLatin1String("SFI="), 3), number(QLatin1String("A="), 2), number(QLatin1String("K="), 2)};
  if (!s.Valid()) s = TSolarNumbers{};
  return s;
}

TClusterLine ReadClusterLine(QStringView line) {
  TClusterLine r;
  r.kind = ClassifyClusterLine(line);
  switch (r.kind) {
    case TClusterLineKind::NodeSpot: r.parsed = ParseNodeSpot(line, &r.spot); break;
    case TClusterLineKind::ListingSpot: r.parsed = ParseListingSpot(line, &r.spot); break;
    case TClusterLineKind::Wwv:
      r.wwv = ParseWwv(line);
      r.parsed = true;
      break;
    default: break;
  }
  return r;
}
