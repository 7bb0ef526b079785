#pragma once
// The band map's geometry without a screen: the band buttons, the scale and its steps, the
// frequency at each height, and where the spotted calls' labels go. The window draws what
// this computes.
#include "cluster/SpotData.h"

#include <QString>

#include <array>
#include <vector>

class TTvIniFile;

struct TBandMapButton {
  double freq = 0;       // kHz, the button's reference (FreqButton)
  double workFreq = 0;   // kHz, the last radio frequency while active (WorkFreqButton)
  double firstFreq = 0;  // kHz, top of the classic view (FirstFreqButton)
  double gridStep = 15;  // pixels per kHz (GridStepButton)
};
using TBandMapButtons = std::array<TBandMapButton, 12>;

TBandMapButtons DefaultBandMapButtons();
// [BandMap] FreqButton1..12 and the others; a stored scale <= 0 reads 15.
TBandMapButtons ReadBandMapButtons(const TTvIniFile& ini);
void WriteBandMapButtons(TTvIniFile& ini, const TBandMapButtons& buttons);

// The button whose reference is nearest to `khz` (ties keep the lower number), 0-based.
int NearestBandButton(const TBandMapButtons& buttons, double khz);

// "+" and "-" on the scale (pixels per kHz).
double ZoomIn(double scale);
double ZoomOut(double scale);
// Label step (kHz) for a scale, and the tick step for that label step.
double LabelStep(double scale);
double TickStep(double labelStep, double scale);

struct TBandMapView {
  double top = 0;      // kHz at the top of the drawable area
  double scale = 15;   // pixels per kHz
  int topPanel = 0;    // pixels above the drawable area
  int height = 0;      // drawable height H
  int Y(double khz) const { return int((khz - top) * scale) + topPanel; }
  double Freq(int y) const;  // rounded to 0.01 kHz
  double Bottom() const { return top + height / scale; }
};

// The top frequency for a centre `x` (kHz): centred, or in the classic view kept while x
// stays within the middle 90 % and moved to put x at 10 % or 90 % otherwise. Never below 0.
double TopFrequency(bool classic, bool reposition, double currentTop, double x, int height, double scale);

struct TBandMapLabel {
  TSpotRow spot;
  int y = 0;           // top of the 14-pixel label
  bool upper = false;  // above the radio's frequency
};
// The labels of the spots in view (rows in frequency order), stacked so none overlaps:
// those at or below the radio's frequency upwards from it, those above it downwards.
std::vector<TBandMapLabel> LayoutBandMapLabels(const std::vector<TSpotRow>& rows, const TBandMapView& view,
                                               double radioKhz, bool classic);
// The first label within 0.1 kHz of the radio's frequency (the one the arrow points at and
// "Auto insert spot" takes); -1 when there is none.
int LabelAtRadio(const std::vector<TBandMapLabel>& labels, double radioKhz);
// The view moved by a drag or the wheel: the centre by `deltaKhz`, and in the classic view
// the top frequency too (never below 0).
void MoveBandMapView(bool classic, double deltaKhz, double* centre, double* top);

// Rows of the band map table in its order "Freq;DXCall;DateOfGet;TimeOfGet".
void SortBandMapRows(std::vector<TSpotRow>& rows);
