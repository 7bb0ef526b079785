#include "cluster/BandMapModel.h"

#include "settings/TvIniFile.h"

#include <algorithm>
#include <cmath>

TBandMapButtons DefaultBandMapButtons() {
  static const double freqs[12] = {1900, 3500, 7000, 10100, 14000, 18070, 21000, 24900, 28000, 50000, 144000, 430000};
  TBandMapButtons b;
  for (int i = 0; i < 12; ++i) b[i] = {freqs[i], freqs[i], 0, 15};
  return b;
}

TBandMapButtons ReadBandMapButtons(const TTvIniFile& ini) {
  TBandMapButtons b = DefaultBandMapButtons();
  const QString sec = QStringLiteral("BandMap");
  for (int i = 0; i < 12; ++i) {
    const QString n = QString::number(i + 1);
    b[i].freq = ini.ReadFloat(sec, QStringLiteral("FreqButton") + n, b[i].freq);
    b[i].workFreq = ini.ReadFloat(sec, QStringLiteral("WorkFreqButton") + n, b[i].freq);
    b[i].firstFreq = ini.ReadFloat(sec, QStringLiteral("FirstFreqButton") + n, 0);
    b[i].gridStep = ini.ReadFloat(sec, QStringLiteral("GridStepButton") + n, 15);
    if (b[i].gridStep <= 0) b[i].gridStep = 15;
  }
  return b;
}

void WriteBandMapButtons(TTvIniFile& ini, const TBandMapButtons& b) {
  const QString sec = QStringLiteral("BandMap");
  for (int i = 0; i < 12; ++i) {
    const QString n = QString::number(i + 1);
    ini.WriteFloat(sec, QStringLiteral("FreqButton") + n, b[i].freq);
    ini.WriteFloat(sec, QStringLiteral("WorkFreqButton") + n, b[i].workFreq);
    ini.WriteFloat(sec, QStringLiteral("FirstFreqButton") + n, b[i].firstFreq);
    ini.WriteFloat(sec, QStringLiteral("GridStepButton") + n, b[i].gridStep);
  }
}

int NearestBandButton(const TBandMapButtons& buttons, double khz) {
  int best = 0;
  for (int i = 1; i < 12; ++i)
    if (std::fabs(buttons[i].freq - khz) < std::fabs(buttons[best].freq - khz)) best = i;
  return best;
}

double ZoomIn(double s) {
  if (s >= 50) return s;
  if (s >= 1) return std::floor(s) + 1;
  return s >= 0.25 ? s + 0.25 : s + 0.05;
}

double ZoomOut(double s) {
  if (s <= 0.05) return s;
  if (s > 1) return s - 1;
  if (s > 0.25) return s - 0.25;
  const double r = s - 0.05;
  return r < 0.04 ? 0.05 : r;
}

double LabelStep(double g) {
  if (g >= 30) return 1;
  if (g >= 10) return 5;
  if (g >= 3) return 10;
  if (g >= 1) return 50;
  if (g >= 0.2) return 100;
  return 1000;
}

double TickStep(double s, double g) {
  const int p = int(s * g);
  const bool fiveNotTen = std::fmod(s, 5) == 0 && std::fmod(s, 10) != 0;
  if (p >= 50) return fiveNotTen ? s / 5 : s / 10;
  if (p >= 10) return s / 5;
  return s;
}

double TBandMapView::Freq(int y) const { return std::round(((y - topPanel) / scale + top) * 100) / 100; }

double TopFrequency(bool classic, bool reposition, double t, double x, int h, double scale) {
  if (!classic || t == 0) {
    t = x - (h / 2.0) / scale;
  } else if (reposition) {
    const double bottom = t + h / scale;
    const double margin = (h / 20.0) / scale;
    if (x > bottom - margin) {
      t = x - (h - h / 10.0) / scale;
    } else if (x < t + margin) {
      t = x - (h / 10.0) / scale;
    }
  }
  return std::max(t, 0.0);
}

void SortBandMapRows(std::vector<TSpotRow>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const TSpotRow& a, const TSpotRow& b) {
    if (a.Freq != b.Freq) return a.Freq < b.Freq;
    if (a.DXCall != b.DXCall) return a.DXCall < b.DXCall;
    if (a.DateOfGet != b.DateOfGet) return a.DateOfGet < b.DateOfGet;
    return a.TimeOfGet < b.TimeOfGet;
  });
}

std::vector<TBandMapLabel> LayoutBandMapLabels(const std::vector<TSpotRow>& rows, const TBandMapView& view,
                                               double radioKhz, bool classic) {
  std::vector<TBandMapLabel> upper, lower;
  const double from = std::floor(view.top) + 1, to = std::floor(view.Bottom());
  for (const TSpotRow& r : rows) {
    if (r.Freq < from || r.Freq > to) continue;
    TBandMapLabel l{r, view.Y(r.Freq) - 7, false};
    if (classic || r.Freq > radioKhz) {
      lower.push_back(l);
    } else {
      l.upper = true;
      upper.push_back(l);
    }
  }
  for (int i = int(upper.size()) - 2; i >= 0; --i)
    if (upper[i + 1].y - upper[i].y < 15) upper[i].y = upper[i + 1].y - 14;
  for (size_t i = 0; i < lower.size(); ++i) {
    const int above = i > 0 ? lower[i - 1].y : (upper.empty() ? -15 : upper.back().y);
    if (lower[i].y - above < 15) lower[i].y = above + 14;
  }
  upper.insert(upper.end(), lower.begin(), lower.end());
  return upper;
}

int LabelAtRadio(const std::vector<TBandMapLabel>& labels, double radioKhz) {
  for (size_t i = 0; i < labels.size(); ++i)
    if (std::fabs(labels[i].spot.Freq - radioKhz) <= 0.1 + 1e-9) return int(i);
  return -1;
}

void MoveBandMapView(bool classic, double deltaKhz, double* centre, double* top) {
  *centre += deltaKhz;
  if (classic) *top = std::max(0.0, *top + deltaKhz);
}
