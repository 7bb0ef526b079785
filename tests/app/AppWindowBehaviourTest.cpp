// Window behaviour of the program: snapping sticky windows to the screen edges, the
// one-row wheel over grids, the exception handler of event delivery and the backup that
// close writes.
#include "log/DataMod.h"
#include "log/LogSaver.h"
#include "settings/TvIniFile.h"
#include "app/HotKeys.h"
#include "app/ui/LoadingForm.h"
#include "app/ui/MainForm.h"
#include "app/ui/ToolForm.h"
#include "app/ui/TovakApplication.h"
#include "common/ui/GridWheel.h"
#include "support/TestSupport.h"
#include "table/TarnDataset.h"

#include <QApplication>
#include <QFileInfo>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <stdexcept>

namespace {

// Where a window frame lands on a 1280 x 800 screen, by a placement rule.
struct TPlacement {
  QRect frame;
  QPoint expected;
};
void ExpectPlacements(std::initializer_list<TPlacement> cases, const std::function<QPoint(QRect, QRect)>& place) {
  const QRect area(0, 0, 1280, 800);
  for (const TPlacement& c : cases) EXPECT_EQ(place(c.frame, area), c.expected) << c.frame.x() << "," << c.frame.y();
}

TEST(StickyWindows, SnapToEdges) {
  ExpectPlacements({
                       {{10, 300, 200, 100}, {0, 300}},       // near the left edge
                       {{13, 300, 200, 100}, {13, 300}},      // beyond the margin: stays
                       {{1075, 300, 200, 100}, {1080, 300}},  // right edge (right side at 1279)
                       {{500, 5, 200, 100}, {500, 0}},        // top
                       {{500, 695, 200, 100}, {500, 700}},    // bottom (bottom side at 799)
                       {{8, 690, 200, 100}, {0, 700}},        // a corner snaps both ways
                       {{500, 300, 200, 100}, {500, 300}},    // in the middle: stays
                   },
                   [](QRect frame, QRect area) { return SnapToEdges(frame, area, 12); });
}

TEST(NewToolWindows, KeptInsideTheScreen) {
  ExpectPlacements({
                       {{100, 200, 500, 300}, {100, 200}},  // inside: stays
                       {{867, 184, 520, 300}, {760, 184}},  // past the right edge: moved left
                       {{100, 700, 500, 300}, {100, 500}},  // past the bottom: moved up
                       {{900, 700, 500, 300}, {780, 500}},  // both
                       {{100, 100, 1500, 900}, {0, 0}},     // larger than the screen: top left inside
                       {{-50, -20, 200, 100}, {0, 0}},      // before the top left corner
                   },
                   KeepInside);
}

// A window larger than the screen, or restored where it no longer fits, is made to fit.
TEST(NewToolWindows, FitInsideShrinksAndMovesIntoTheScreen) {
  const QRect area(0, 0, 1280, 800);
  QWidget big;
  big.setGeometry(900, 300, 1500, 900);
  FitInside(&big, area);
  EXPECT_TRUE(area.contains(big.frameGeometry())) << big.frameGeometry().x() << "," << big.frameGeometry().width();
  QWidget small;
  small.setGeometry(1200, 700, 300, 200);
  FitInside(&small, area);
  EXPECT_EQ(small.size(), QSize(300, 200));
  EXPECT_TRUE(area.contains(small.frameGeometry()));
}

int WheelOnce(QTableView& view, int delta) {
  view.verticalScrollBar()->setValue(10);
  QWheelEvent wheel(QPointF(20, 20), view.viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, delta),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view.viewport(), &wheel);
  return view.verticalScrollBar()->value() - 10;
}

TEST(GridWheel, OneRowPerNotchOnlyWhileTheDataAreThere) {
  QStandardItemModel model(200, 3);
  QTableView view;
  view.setModel(&model);
  view.resize(300, 200);
  view.show();
  bool active = true;
  InstallOneRowWheel(&view, [&] { return active; });
  EXPECT_EQ(WheelOnce(view, -120), 1);   // towards the user: one row down
  EXPECT_EQ(WheelOnce(view, 240), -2);   // two notches up
  EXPECT_EQ(WheelOnce(view, -60), 0);    // half a notch waits for the other half
  EXPECT_EQ(WheelOnce(view, -60), 1);
  active = false;
  EXPECT_NE(WheelOnce(view, -120), 1);   // the view's own handling (several lines)
}

TEST(ExceptionHandler, ShowsTheMessageAndGoesOn) {
  TMessageRecorder recorder;
  EXPECT_TRUE(DeliverGuarded([] { return true; }));
  EXPECT_FALSE(DeliverGuarded([]() -> bool { throw std::runtime_error("disk full"); }));
  EXPECT_FALSE(DeliverGuarded([]() -> bool { throw 42; }));
  ASSERT_EQ(recorder.Messages().size(), 2u);
  EXPECT_EQ(recorder.Messages()[0].text, "ERROR: disk full");
  EXPECT_EQ(recorder.Messages()[0].caption, "Error");
  EXPECT_EQ(recorder.Messages()[1].text, "ERROR: unknown error");
}

TEST(Backup, CloseWritesTheBackupWhenAsked) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  const QString backup = folder.File("Backups/Station");
  {
    TTvIniFile ini(folder.File("tovak.ini"));
    ini.WriteString("BackupSetup", "BackupFilename", backup);
    ini.WriteBool("BackupSetup", "ExitBackup", true);
  }
  {
    TMainForm form;
    ASSERT_TRUE(form.Startup({}));
    form.show();
    form.DataMod()->LogTable.Append();
    form.DataMod()->LogTable.FieldByName("Call")->SetAsString("DL1ABC");
    form.DataMod()->LogTable.Post();
    form.close();
    form.Destroy();
  }
  ASSERT_TRUE(TLogSaver::Instance().Wait());
  // The name gets ".tvk", its folder is made; the copy is a log with the contact in it.
  ASSERT_TRUE(QFileInfo::exists(backup + ".tvk")) << TLogSaver::Instance().LastError(backup + ".tvk").toStdString()
                                                 << recorder.Texts().join("|").toStdString();
  TTarnTable copy;
  copy.SetTableName(backup + ".tvk");
  copy.Open();
  EXPECT_TRUE(copy.Locate("Call", {QString("DL1ABC")}));
}

}  // namespace

namespace {

TEST(LoadingWindow, ShowsWhileTheProgramStartsAndGoesBeforeTheLog) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  QString seenStatus;
  bool seenVisible = false;
  // Timers run inside the loading window's repaint, so this one sees it during start-up.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* loading = qobject_cast<TLoadingForm*>(w)) {
        seenVisible = loading->isVisible();
        seenStatus = loading->Status();
      }
  });
  TMainForm form;
  ASSERT_TRUE(form.Startup({}));
  EXPECT_TRUE(seenVisible);
  EXPECT_FALSE(seenStatus.isEmpty());
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TLoadingForm*>(w), nullptr);
  form.show();
  form.close();
  form.Destroy();
}

}  // namespace

namespace {

TEST(HotKeys, TargetAndTextByModeClass) {
  TTestDataFolder folder;
  TTvIniFile ini(folder.File("hotkeys.ini"));
  ini.WriteString("HotKeys", "MULTIPLY", "CQ TEST");
  ini.WriteString("HotKeys", "SCROLL", "TU 5NN");
  const struct {
    int id;
    const char* modeClass;
    bool digital;
    THotKeyTarget target;
    const char* text;
  } cases[] = {
      {106, "CW", false, THotKeyTarget::CwSender, "CQ TEST"},
      {145, "CW", true, THotKeyTarget::CwSender, "TU 5NN"},
      {107, "CW", false, THotKeyTarget::CwSender, ""},       // no text set: an empty send
      {106, "RTTY", true, THotKeyTarget::Digital, "CQ TEST"},
      {106, "RTTY", false, THotKeyTarget::None, ""},        // no digital window: nothing
      {106, "PHONE", false, THotKeyTarget::None, ""},
      {106, "", false, THotKeyTarget::None, ""},
      {65, "CW", false, THotKeyTarget::None, ""},           // not a hot key
  };
  for (const auto& c : cases) {
    const THotKeyAction action = HotKeyAction(c.id, c.modeClass, c.digital, ini);
    EXPECT_EQ(action.target, c.target) << c.id << " " << c.modeClass;
    EXPECT_EQ(action.text, c.text) << c.id << " " << c.modeClass;
  }
  QStringList names;
  for (const THotKey& key : HotKeyTable()) names << HotKeyName(key.id);
  EXPECT_EQ(names.join(','), "PAUSE,SNAPSHOT,MULTIPLY,ADD,SUBTRACT,DIVIDE,SCROLL");
}

TEST(HotKeys, KeysReachTheKeyerOnlyWhenSwitchedOn) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  {
    TMainForm form;
    ASSERT_TRUE(form.Startup({}));
    EXPECT_FALSE(form.HotKeysRegistered());  // off by default
    form.close();
    form.Destroy();
  }
  {
    TTvIniFile ini(folder.File("tovak.ini"));
    ini.WriteBool("HotKeys", "UseHotKeys", true);
    ini.WriteString("HotKeys", "MULTIPLY", "CQ TEST");
    ini.WriteString("HotKeys", "PAUSE", "QRZ?");
  }
  TMainForm form;
  ASSERT_TRUE(form.Startup({}));
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  ASSERT_TRUE(form.HotKeysRegistered());
  QString mode = "CW";
  QStringList cw, digital;
  form.HotKeyHooks.entryMode = [&] { return mode; };
  form.HotKeyHooks.cwSend = [&](const QString& text) { cw << text; };
  form.HotKeyHooks.digitalExists = [] { return true; };
  form.HotKeyHooks.digitalSend = [&](const QString& text) { digital << text; };

  QTest::keyClick(&form, Qt::Key_Asterisk, Qt::KeypadModifier);
  QTest::keyClick(&form, Qt::Key_Pause);
  QTest::keyClick(&form, Qt::Key_Asterisk);  // the main keyboard's "*" is not the hot key
  EXPECT_EQ(cw, QStringList({"CQ TEST", "QRZ?"}));
  mode = "RTTY";
  QTest::keyClick(&form, Qt::Key_Pause);
  mode = "SSB";  // a voice mode sends nothing
  QTest::keyClick(&form, Qt::Key_Pause);
  EXPECT_EQ(digital, QStringList({"QRZ?"}));
  EXPECT_EQ(cw.size(), 2);
  form.close();
  form.Destroy();
  EXPECT_FALSE(form.HotKeysRegistered());
}

}  // namespace
