#include "maps/ui/CompassPanel.h"
#include "maps/ui/GpsSettingForm.h"
#include "maps/ui/ToneAlarm.h"
#include "support/TestSupport.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {
TEST(GpsSettingForm, OkRefusesAnEmptyPortAndOffersOnlyRatesThePortOpens) {
  TMessageRecorder recorder;
  TGpsSettings stored;
  stored.port = "/dev/ttyUSB7";
  stored.baudRateIndex = 6;
  TGPSSettingForm dialog(stored);
  EXPECT_EQ(dialog.BaudBox()->count(), 13);
  EXPECT_EQ(dialog.BaudBox()->currentText(), "9600");
  EXPECT_GE(dialog.PortBox()->findText("gpsd"), 0);
  EXPECT_EQ(dialog.Settings().port, "/dev/ttyUSB7");
  dialog.PortBox()->setCurrentText("  ");
  dialog.OkClick();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  ASSERT_EQ(recorder.Messages().size(), 1u);
  EXPECT_EQ(recorder.Messages()[0].text, "Please, enter a valid port name.");
  EXPECT_EQ(recorder.Messages()[0].caption, "Error");
  dialog.PortBox()->setCurrentText("gpsd");
  dialog.OkClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Settings().port, "gpsd");
  EXPECT_EQ(dialog.Settings().baudRateIndex, 6);

  // The settings file: defaults, and indexes outside the lists fall back to them.
  TTestDataFolder folder;
  TTvIniFile ini(folder.File("GPS.ini"));
  const TGpsSettings defaults = ReadGpsSettings(ini);
  EXPECT_EQ(defaults.port, "COM1");
  EXPECT_EQ(defaults.baudRateIndex, 5);
  EXPECT_EQ(defaults.dtrControlIndex, 1);
  ini.WriteInteger("GPSSettingForm", "BaudRateComboBox_ItemIndex", 14);  // 256000 in older files
  EXPECT_EQ(ReadGpsSettings(ini).baudRateIndex, 5);
  WriteGpsSettings(ini, dialog.Settings());
  EXPECT_EQ(ReadGpsSettings(ini).port, "gpsd");
}

TEST(CompassPanel, ShowsTheFixWithHemisphereLetters) {
  TCompassPanel panel;
  panel.ShowFix(QDateTime(QDate(2025, 6, 1), QTime(10, 10, 10), Qt::UTC), -33.85, -70.5, "FF46QD", 270);
  EXPECT_EQ(panel.DateText(), "2025-06-01");
  EXPECT_EQ(panel.TimeText(), "10:10:10");
  EXPECT_EQ(panel.LatText(), "S 33° 51' 00\"");
  EXPECT_EQ(panel.LonText(), "W 070° 30' 00\"");
  EXPECT_EQ(panel.LocatorText(), "FF46QD");
  EXPECT_DOUBLE_EQ(panel.Dial()->Bearing(), 270);
  EXPECT_EQ(HemisphereText(55.999999, false), "N 56° 00' 00\"");  // seconds carried over
}

TEST(ToneAlarm, TheFixLossAlarmLastsItsThreeTonesAndTwoPauses) {
  const QByteArray samples = TToneAlarm::Samples(TToneAlarm::FixLossTones(), 8000);
  EXPECT_EQ(samples.size(), 2 * 8000 * (500 + 25 + 700 + 25 + 500) / 1000);
  // The pause between the first two tones is silent.
  const int pauseStart = 2 * 8000 * 500 / 1000;
  for (int i = pauseStart; i < pauseStart + 2 * 200; ++i) EXPECT_EQ(samples[i], 0) << i;
}
}  // namespace
