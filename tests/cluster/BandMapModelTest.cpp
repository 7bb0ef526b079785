// The band map's geometry: zoom steps, label and tick steps, the band button choice, the
// top frequency, and labels stacked without overlap around the radio's frequency.
#include "cluster/BandMapModel.h"

#include <gtest/gtest.h>

namespace {

TEST(BandMapModel, ZoomAndSteps) {
  struct Zoom {
    double from, in, out;
  } zooms[] = {{0.08, 0.13, 0.05}, {0.2, 0.25, 0.15}, {3.5, 4, 2.5}, {50, 50, 49}, {0.05, 0.1, 0.05},
               {1, 2, 0.75},       {0.25, 0.5, 0.2}};
  for (const Zoom& z : zooms) {
    EXPECT_NEAR(ZoomIn(z.from), z.in, 1e-9) << z.from;
    EXPECT_NEAR(ZoomOut(z.from), z.out, 1e-9) << z.from;
  }
  struct Step {
    double scale, label, tick;
  } steps[] = {{30, 1, 0.2}, {15, 5, 1}, {5, 10, 1}, {2, 50, 5}, {0.5, 100, 10}, {0.1, 1000, 100}, {1, 50, 5}, {0.15, 1000, 100}};
  for (const Step& s : steps) {
    EXPECT_EQ(LabelStep(s.scale), s.label) << s.scale;
    EXPECT_NEAR(TickStep(s.label, s.scale), s.tick, 1e-9) << s.scale;
  }
}

TEST(BandMapModel, ButtonsAndTop) {
  const TBandMapButtons b = DefaultBandMapButtons();
  EXPECT_EQ(NearestBandButton(b, 14025), 4);
  EXPECT_EQ(NearestBandButton(b, 2700), 0);  // 800 from both 1900 and 3500: the lower button
  EXPECT_EQ(NearestBandButton(b, 440000), 11);
  // Centred, never below 0; classic view moves only at the margins.
  EXPECT_DOUBLE_EQ(TopFrequency(false, false, 0, 14025, 600, 15), 14005);
  EXPECT_DOUBLE_EQ(TopFrequency(false, false, 0, 10, 600, 1), 0);
  EXPECT_DOUBLE_EQ(TopFrequency(true, true, 14000, 14020, 600, 15), 14000);
  EXPECT_DOUBLE_EQ(TopFrequency(true, true, 14000, 14039, 600, 15), 14039 - 36);
  EXPECT_DOUBLE_EQ(TopFrequency(true, true, 14000, 14001, 600, 15), 14001 - 4);
  TBandMapView v{14000, 15, 40, 600};
  EXPECT_EQ(v.Y(14010), 190);
  EXPECT_DOUBLE_EQ(v.Freq(190), 14010);
}

TEST(BandMapModel, LabelsStackAroundTheRadio) {
  TBandMapView view{14000, 1, 0, 600};
  std::vector<TSpotRow> rows;
  auto row = [](const QString& call, double khz) {
    TSpotRow r;
    r.DXCall = call;
    r.Freq = khz;
    return r;
  };
  for (int i = 0; i < 10; ++i) rows.push_back(row(QString("K%1A").arg(i), 14300 + i * 0.1));
  rows.push_back(row("FAR", 14700));  // out of view
  const std::vector<TBandMapLabel> labels = LayoutBandMapLabels(rows, view, 14300.45, false);
  ASSERT_EQ(labels.size(), 10u);
  // Five at or below the radio go upwards from it, five above it downwards; 14 pixels apart.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(labels[i].upper);
  EXPECT_EQ(labels[4].y, 300 - 7);
  for (size_t i = 1; i < labels.size(); ++i) EXPECT_EQ(labels[i].y - labels[i - 1].y, 14) << i;
  // The classic view puts them all in one group from the top.
  const std::vector<TBandMapLabel> classic = LayoutBandMapLabels(rows, view, 14300.45, true);
  EXPECT_EQ(classic[0].y, 293);
  EXPECT_EQ(classic[9].y, 293 + 9 * 14);
}

}  // namespace
