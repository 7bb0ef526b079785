#include "StartedMainForm.h"
#include "app/ui/MapToolForms.h"
#include "maps/ui/CompassPanel.h"
#include "maps/ui/MapPanel.h"
#include "qso/QsoEntry.h"
#include "settings/TvIniFile.h"
#include "support/PseudoTerminal.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {
QByteArray Sentence(const QByteArray& body) {
  quint8 sum = 0;
  for (char c : body) sum ^= quint8(c);
  return "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

TEST(AppMaps, MapWindowsMarkTheEntrysStationAndTheGpsMovesHome) {
  TStartedMainForm s;
  TMainForm& form = s.form;
  std::vector<TMapToolForm*> maps;
  for (const char* base : {"Azimuth", "Map", "Globe"}) {
    form.RunWindowCommand(QString::fromLatin1(base));
    auto* w = qobject_cast<TMapToolForm*>(form.ToolWindow(QString::fromLatin1(base)));
    ASSERT_TRUE(w) << base;
    maps.push_back(w);
  }
  EXPECT_EQ(maps[0]->windowTitle(), "Azimuth map");
  const auto home = form.Context()->HomePosition();
  ASSERT_TRUE(home);
  // An empty call field: the mark sits at home.
  for (TMapToolForm* w : maps) {
    ASSERT_TRUE(w->Panel()->Scene().target);
    EXPECT_DOUBLE_EQ(w->Panel()->Scene().target->latitude, home->latitude);
  }
  form.Context()->Entry().TakeSpot("JA1ABC", QString(), false, 14025.0);
  for (TMapToolForm* w : maps) {
    EXPECT_EQ(w->Panel()->Scene().target->call, "JA1ABC");
    EXPECT_GT(w->Panel()->Scene().target->longitude, 120);
  }

  // The receiver on a pseudo-terminal, named in GPS.ini.
  TPseudoTerminal pty;
  ASSERT_TRUE(pty.IsOpen());
  {
    TTvIniFile ini(s.folder.File("GPS.ini"));
    ini.WriteString("GPSSettingForm", "PortComboBox_Text", pty.SlavePath());
  }
  form.RunWindowCommand("Compas");
  auto* compass = qobject_cast<TCompasForm*>(form.ToolWindow("Compas"));
  ASSERT_TRUE(compass);
  EXPECT_EQ(compass->windowTitle(), "No GPS Connection");
  auto* item = form.findChild<QAction*>("StartGPSMenu");
  ASSERT_TRUE(item);
  item->trigger();
  EXPECT_EQ(item->text(), "Stop GPS");
  ASSERT_TRUE(form.Gps());
  // The fix must not be lost between the sentences below while a loaded machine redraws the
  // maps: the watchdog has its own test.
  form.Gps()->SetWatchdogInterval(60000);

  ASSERT_TRUE(pty.Write(Sentence("GNRMC,101010,A,5546.0000,N,03736.0000,E,0.5,123.0,010625,,")));
  ASSERT_TRUE(ProcessUntil([&] { return compass->windowTitle() == "GPS Connected"; }, 10000));
  EXPECT_NEAR(form.Context()->HomePosition()->latitude, 55.766667, 1e-6);
  EXPECT_EQ(form.Context()->HomePosition()->locator, "KO85TS");
  EXPECT_NEAR(maps[0]->Panel()->Scene().homeLatitude, 55.766667, 1e-6);
  EXPECT_EQ(compass->Panel()->LocatorText(), "KO85TS");
  EXPECT_EQ(compass->Panel()->LatText(), "N 55° 46' 00\"");
  EXPECT_EQ(compass->Panel()->TimeText(), "10:10:10");
  EXPECT_DOUBLE_EQ(compass->Panel()->Dial()->Bearing(), 123.0);
  // No variation in the sentence: the magnetic model's (about 12 degrees east at Moscow).
  ASSERT_TRUE(compass->Panel()->Dial()->Variation());
  EXPECT_NEAR(*compass->Panel()->Dial()->Variation(), 12.5, 1.5);

  // A stream of bad sentences: the compass caption and one line in the messages window.
  const int before = form.MessagesWindow()->Messages().size();
  ASSERT_TRUE(pty.Write("$GPRMC,1*00\r\n$GPRMC,2*00\r\n$GPRMC,3*00\r\n"));
  ASSERT_TRUE(ProcessUntil([&] { return compass->windowTitle() == "GPS error:  Checksum failed"; }, 10000))
      << compass->windowTitle().toStdString();
  ProcessUntil([] { return false; }, 200);
  EXPECT_EQ(form.MessagesWindow()->Messages().size(), before + 1);
  EXPECT_TRUE(s.recorder.Messages().empty());

  item->trigger();
  EXPECT_EQ(item->text(), "Start GPS");
  EXPECT_FALSE(form.Gps());
}
}  // namespace
