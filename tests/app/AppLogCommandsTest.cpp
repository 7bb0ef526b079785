// The main window's commands on the log, offscreen: the country fields following the call,
// the reload of the country list, the statistics rebuild, the navigation keys, the
// worked/confirmed window following the log, and "Reload Tovak".
#include "app/PrintHandOff.h"
#include "common/DataFolder.h"
#include "exchange/LogExport.h"
#include "log/DataMod.h"
#include "settings/TvIniFile.h"
#include "qso/WkdStat.h"
#include "qso/ui/WorkedConfirmedForm.h"
#include "app/LogContext.h"
#include "app/ui/LogToolForms.h"
#include "qso/EntryKeys.h"
#include "qso/QsoEntry.h"
#include "qso/ui/QsoEntryForm.h"
#include "app/ui/MainForm.h"
#include "settings/WindowNames.h"
#include "app/StartupChoices.h"
#include "app/ui/SearchForm.h"
#include "app/ui/SelectLogTypeForm.h"
#include "app/ui/ToolForm.h"
#include "app/ui/ToolForms.h"
#include "StartedMainForm.h"
#include "support/TestSupport.h"
#include "table/TarnDataset.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QToolBar>
#include <QMessageBox>
#include <QShortcut>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct TStartedForm : TStartedMainForm {
  void Add(const char* call, const char* band = "20M", const char* mode = "CW") {
    Log().Append();
    Log().FieldByName("Call")->SetAsString(call);
    Log().FieldByName("Band")->SetAsString(band);
    Log().FieldByName("Mode")->SetAsString(mode);
    Log().Post();
  }
  QString Field(const char* name) { return Log().FieldByName(QString::fromLatin1(name))->AsString(); }
  // Sets the current record's country with the log suspended: no handler and no
  // statistics update sees it.
  void SetCountryUnseen(const char* country) {
    form.DataMod()->SuspendLog();
    Log().Edit();
    Log().FieldByName("Country")->SetAsString(country);
    Log().Post();
    form.DataMod()->ResumeLog(false);
  }
};

// Presses `button` of the next message box that opens.
void AnswerNextBox(QMessageBox::StandardButton button) {
  QTimer::singleShot(0, [button] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->button(button)->click();
  });
}

// Print > Log and QSL: the design comes from the label setup (its default under the data
// folder); a design that is missing stops the command with the setup hint, before any
// export; the designer gets the design and the hand-off file as two plain arguments.
TEST(AppLogCommands, PrintNeedsTheDesignAndHandsBothFilesToTheDesigner) {
  TStartedForm s;
  EXPECT_EQ(PrintDesignPath(*s.form.MainIni(), TPrintKind::Log), DataPath("Label/Log_form.tvx"));
  EXPECT_EQ(PrintDesignPath(*s.form.MainIni(), TPrintKind::Qsl), DataPath("Label/QSL_form.tvx"));
  const QString missing = s.folder.File("my designs/none.tvx");
  s.form.MainIni()->WriteString("LabelSetup", "QSLForm", missing);
  EXPECT_EQ(PrintDesignPath(*s.form.MainIni(), TPrintKind::Qsl), missing);

  QAction* item = s.form.findChild<QAction*>("PrintQSLMenu");
  ASSERT_NE(item, nullptr);
  item->trigger();
  ASSERT_FALSE(s.recorder.Messages().empty());
  EXPECT_EQ(s.recorder.Messages().back().text,
            "File not found:\r\n" + missing + "\r\nGoto setup and check file name!");
  EXPECT_EQ(s.recorder.Messages().back().caption, "Error!");
  EXPECT_FALSE(QFile::exists(PrintHandOffPath()));

  const TProgramCall call = DesignerCall(missing, PrintHandOffPath());
  EXPECT_EQ(QFileInfo(call.program).fileName(), "velmorandi");
  EXPECT_EQ(call.arguments, (QStringList{missing, DataPath("TmpPrint.adi")}));
}

TEST(AppLogCommands, CountryFollowsTheCallAndTheReloadRecalculates) {
  TStartedForm s;
  s.Add("DL1ABC");
  EXPECT_EQ(s.Field("Country"), "DL");
  EXPECT_EQ(s.Field("Prefix"), "DL1");
  EXPECT_EQ(s.Field("WAZ"), "14");
  EXPECT_GT(s.Log().FieldByName("Distance")->AsFloat(), 1000);  // home at 0, 0 by default

  // A record changed behind the handlers' back is put right by the reload's recalculation.
  s.SetCountryUnseen("XX");
  AnswerNextBox(QMessageBox::Ok);
  s.form.HandleInstanceMessage("ReloadCTY_Message");
  EXPECT_EQ(s.Field("Country"), "DL");
  EXPECT_TRUE(s.form.Statistics()->IsWorked("DL"));
  EXPECT_FALSE(s.form.Statistics()->IsWorked("XX"));

  // Cancel leaves the log alone.
  s.SetCountryUnseen("XX");
  AnswerNextBox(QMessageBox::Cancel);
  s.form.HandleInstanceMessage("ReloadCTY_Message");
  EXPECT_EQ(s.Field("Country"), "XX");
}

TEST(AppLogCommands, StatisticsRebuildAndWorkedConfirmedWindow) {
  TStartedForm s;
  s.Add("DL1ABC");
  s.form.RunWindowCommand("WorkedConfirmed");
  auto* window = qobject_cast<TWorkedConfirmedToolForm*>(s.form.ToolWindow("WorkedConfirmed"));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Worked/Confirmed (DL)");
  s.Add("K1ABC");
  EXPECT_EQ(window->Grid()->Country(), "K");
  // A call typed in the QSO entry shows its own country, not the log's current record's.
  TQsoEntry& entry = s.form.Context()->Entry();
  entry.SetText(TQsoEntry::kCall, "JA1XYZ");
  EXPECT_EQ(window->Grid()->Country(), "JA");
  entry.ClearFields();

  // A change the statistics did not see is taken in by Ctrl+T.
  s.form.DataMod()->SuspendLog();
  s.Add("JA1ABC");  // no call-change handler while suspended
  s.form.DataMod()->ResumeLog(false);
  s.SetCountryUnseen("JA");
  EXPECT_FALSE(s.form.Statistics()->IsWorked("JA"));
  s.form.RecalcStatistics();
  EXPECT_TRUE(s.form.Statistics()->IsWorked("JA"));
  ASSERT_FALSE(s.recorder.Messages().empty());
  EXPECT_EQ(s.recorder.Messages().back().text, "Statistic table recalculate");
  EXPECT_EQ(s.recorder.Messages().back().caption, "Done!");
}

TEST(AppLogCommands, NavigationAndSearchKeys) {
  TStartedForm s;
  for (const char* call : {"DL1ABC", "K1XYZ", "DL2QQ", "G4AAA"}) s.Add(call);
  s.form.activateWindow();
  QApplication::setActiveWindow(&s.form);
  QTest::keyClick(&s.form, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(s.Log().RecNo(), 1);
  QTest::keyClick(&s.form, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(s.Log().RecNo(), 2);
  QTest::keyClick(&s.form, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(s.Log().RecNo(), 4);

  // The log window's current row and the log's current record follow each other; opening
  // the window leaves the log where it was.
  s.Log().SetRecNo(3);
  s.form.RunWindowCommand("Grid");
  auto* grid = qobject_cast<TGridForm*>(s.form.ToolWindow("Grid"));
  ASSERT_NE(grid, nullptr);
  grid->Grid()->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(s.Log().RecNo(), 3);
  EXPECT_EQ(grid->Grid()->currentIndex().row(), 2);
  grid->Grid()->setCurrentIndex(grid->Grid()->model()->index(1, 2));
  EXPECT_EQ(s.Log().RecNo(), 2);
  s.Log().Last();
  EXPECT_EQ(grid->Grid()->currentIndex().row(), 3);

  s.form.ShowSearch();
  s.form.SearchWindow()->CallEdit()->setText("dl");
  s.form.SearchWindow()->hide();
  std::vector<int> dl;  // the DL records' places in the view
  for (int r = 1; r <= s.Log().RecordCount(); ++r) {
    s.Log().SetRecNo(r);
    if (s.Field("Call").startsWith("DL")) dl.push_back(r);
  }
  ASSERT_EQ(dl.size(), 2u);
  s.Log().SetRecNo(dl[0]);
  s.form.FindNextCall(true);
  EXPECT_EQ(s.Log().RecNo(), dl[1]);
  s.form.FindNextCall(true);
  EXPECT_EQ(s.Log().RecNo(), dl[1]);
  ASSERT_FALSE(s.recorder.Messages().empty());
  EXPECT_EQ(s.recorder.Messages().back().text, "Call dl not found!");
  s.form.FindNextCall(false);
  EXPECT_EQ(s.Log().RecNo(), dl[0]);
}

}  // namespace

namespace {

// Accepts the configuration chooser that the next modal loop shows, picking a contest
// configuration by row or the first general one.
void ChooseNext(int contestRow, bool* seen) {
  QTimer::singleShot(0, [contestRow, seen] {
    auto* chooser = qobject_cast<TSelectLogTypeForm*>(QApplication::activeModalWidget());
    ASSERT_NE(chooser, nullptr);
    *seen = true;
    if (contestRow >= 0) chooser->ContestList()->setCurrentRow(contestRow);
    else chooser->GeneralList()->setCurrentRow(0);
    chooser->TakeSelection();
    chooser->accept();
  });
}

TEST(AppReload, ReloadRunsTheStartAgainWithTheChosenConfiguration) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  ASSERT_TRUE(CreateConfig(true, "CQWW", folder.Path()));
  TMainForm form;
  ASSERT_TRUE(form.Startup({}));
  form.show();
  const int toolBars = form.findChildren<QToolBar*>().size();
  ASSERT_GT(toolBars, 0);
  form.DataMod()->LogTable.Append();
  form.DataMod()->LogTable.FieldByName("Call")->SetAsString("DL1ABC");
  form.DataMod()->LogTable.Post();
  form.RunWindowCommand("Clock");

  bool seen = false;
  ChooseNext(1, &seen);
  form.ReloadTovak();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.Config().contest);
  EXPECT_EQ(form.menuBar()->objectName(), "MainMenuContest");
  EXPECT_EQ(form.findChildren<QMenuBar*>().size(), 1);
  EXPECT_EQ(form.findChildren<QToolBar*>().size(), 0);
  EXPECT_EQ(form.LastFocused(), 0);

  seen = false;
  ChooseNext(-1, &seen);
  form.ReloadTovak();
  EXPECT_TRUE(seen);
  EXPECT_FALSE(form.Config().contest);
  EXPECT_EQ(form.menuBar()->objectName(), "MainMenu");
  EXPECT_EQ(form.findChildren<QToolBar*>().size(), toolBars);
  ASSERT_TRUE(form.DataMod()->LogTable.Locate("Call", {QString("DL1ABC")}));
  ASSERT_NE(form.ToolWindow("Clock"), nullptr);  // open at the reload, open again after it
  EXPECT_TRUE(form.ToolWindow("Clock")->isVisible());
  form.close();
  form.Destroy();
  SetContestConfiguration(false);
}

}  // namespace

namespace {

// The QSO entry's own command keys win over the main window's program-wide keys while one of
// its fields has the focus: each main window key the entry also owns is pressed in the call
// field, and neither a main window command nor its question may start.
TEST(KeyPrecedence, TheQsoEntrysOwnKeysWinOverTheMainWindows) {
  TStartedForm s;
  s.Add("DL1ABC");
  s.Add("OK1XYZ");
  s.form.RunWindowCommand("QSOEntry");
  auto* tool = qobject_cast<TQsoEntryToolForm*>(s.form.ToolWindow("QSOEntry"));
  ASSERT_NE(tool, nullptr);
  tool->activateWindow();
  QLineEdit* call = tool->Panel()->Edit(TQsoEntry::kCall);
  call->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(tool));

  QStringList questions;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      questions << modal->windowTitle();
      modal->close();
    }
  });
  closer.start(20);

  QStringList clashes, fired;
  for (QShortcut* shortcut : s.form.findChildren<QShortcut*>()) {
    const QKeyCombination combination = shortcut->key()[0];
    TEntryKey key;
    key.key = combination.key();
    key.modifiers = combination.keyboardModifiers();
    if (!IsEntryOwnKey(key)) continue;
    const QString name = shortcut->key().toString();
    clashes << name;
    QObject::connect(shortcut, &QShortcut::activated, [&fired, name] { fired << name; });
    QTest::keyClick(call, combination.key(), combination.keyboardModifiers());
    QTest::qWait(60);
  }
  EXPECT_TRUE(clashes.contains("Ctrl+Q")) << clashes.join(' ').toStdString();
  EXPECT_TRUE(fired.isEmpty()) << fired.join(' ').toStdString();
  EXPECT_TRUE(questions.isEmpty()) << questions.join(' ').toStdString();

  // Ctrl+Q went to the entry: edit mode on the last contact, Ctrl+Q again steps back.
  TQsoEntry& entry = s.form.Context()->Entry();
  if (entry.EditMode()) entry.LeaveEditMode();
  QTest::keyClick(call, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(entry.EditMode());
  EXPECT_EQ(call->text(), "OK1XYZ");
  QTest::keyClick(call, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(call->text(), "DL1ABC");
  QTest::keyClick(call, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(call->text(), "OK1XYZ");
  EXPECT_TRUE(questions.isEmpty());
}

}  // namespace

namespace {

// An option ticked in the QSO entry's menu is there again after the program ends and starts.
TEST(ViewSettings, QsoEntryMenuOptionsSurviveARestart) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  const auto entryWindow = [](TMainForm& form) {
    if (!form.ToolWindow("QSOEntry")) form.RunWindowCommand("QSOEntry");
    return qobject_cast<TQsoEntryToolForm*>(form.ToolWindow("QSOEntry"));
  };
  {
    TMainForm form;
    ASSERT_TRUE(form.Startup({}));
    form.show();
    TQsoEntryToolForm* tool = entryWindow(form);
    ASSERT_NE(tool, nullptr);
    auto* enterSaves = tool->Panel()->findChild<QAction*>("EnterSaveQSOMenu");
    ASSERT_NE(enterSaves, nullptr);
    ASSERT_FALSE(enterSaves->isChecked());
    enterSaves->trigger();
    form.close();
    form.Destroy();
  }
  TMainForm form;
  ASSERT_TRUE(form.Startup({}));
  form.show();
  TQsoEntryToolForm* tool = entryWindow(form);
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(tool->Panel()->findChild<QAction*>("EnterSaveQSOMenu")->isChecked());
  EXPECT_TRUE(form.Context()->Entry().Options.enterSavesQso);
  form.close();
  form.Destroy();
}

}  // namespace

namespace {

// The delete question names the contact it deletes; Cancel keeps it, OK deletes it.
TEST(AppLogCommands, DeleteQuestionNamesTheContact) {
  TStartedForm s;
  s.Add("DL1ABC");
  s.Add("OK1XYZ", "40M", "SSB");
  QStringList asked;
  QMessageBox::StandardButton answer = QMessageBox::Cancel;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      asked << box->text() + " | " + box->informativeText();
      box->done(answer);
    }
  });
  closer.start(20);
  s.form.DeleteCurrentRecord();
  EXPECT_EQ(s.Log().RecordCount(), 2);
  answer = QMessageBox::Ok;
  s.form.DeleteCurrentRecord();
  EXPECT_EQ(s.Log().RecordCount(), 1);
  ASSERT_EQ(asked.size(), 2);
  EXPECT_TRUE(asked[0].startsWith("Are you shure? | OK1XYZ ")) << asked[0].toStdString();
  EXPECT_TRUE(asked[0].endsWith(" 40M SSB")) << asked[0].toStdString();
}

}  // namespace

namespace {

// A contact saved while the log window shows older ones becomes its current row, in sight.
TEST(AppLogCommands, NewContactIsScrolledIntoTheLogWindow) {
  TStartedForm s;
  for (int i = 0; i < 60; ++i) s.Add(QStringLiteral("DL%1ABC").arg(i % 10).toLatin1().constData());
  s.form.RunWindowCommand("Grid");
  auto* grid = qobject_cast<TGridForm*>(s.form.ToolWindow("Grid"));
  ASSERT_NE(grid, nullptr);
  grid->resize(600, 200);
  QApplication::processEvents();
  grid->Grid()->scrollToTop();
  s.Log().First();
  s.Add("K1NEW");
  QApplication::processEvents();
  const int row = s.Log().RecNo() - 1;
  ASSERT_GT(row, 20);  // far below the first rows on show
  EXPECT_EQ(grid->Grid()->currentIndex().row(), row);
  const QRect shown = grid->Grid()->visualRect(grid->Grid()->model()->index(row, 1));
  EXPECT_TRUE(grid->Grid()->viewport()->rect().intersects(shown));

  // Contacts saved with Ctrl held (Ctrl+Enter) leave one row selected, the newest.
  QTest::keyPress(grid->Grid(), Qt::Key_Control);
  s.Add("K2NEW");
  s.Add("K3NEW");
  QTest::keyRelease(grid->Grid(), Qt::Key_Control);
  EXPECT_EQ(grid->Grid()->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(grid->Grid()->currentIndex().row(), s.Log().RecNo() - 1);
}

}  // namespace
