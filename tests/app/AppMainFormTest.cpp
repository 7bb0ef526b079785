// The main window offscreen: a fresh data folder through start, a tool window opened from
// the Windows menu, close, and the next start with the same window at the same place.
#include "callsign/FlagPictures.h"
#include "common/DataFolder.h"
#include "common/FormatSettings.h"
#include "common/Messages.h"
#include "log/DataMod.h"
#include "qso/HomePosition.h"
#include "settings/LanguageFile.h"
#include "settings/TvIniFile.h"
#include "app/SingleInstance.h"
#include "app/ui/MainForm.h"
#include "settings/WindowNames.h"
#include "app/StartupChoices.h"
#include "app/ToolWindowTable.h"
#include "app/ui/MessagesForm.h"
#include "app/ui/ProfileForm.h"
#include "app/ui/SearchForm.h"
#include "app/ui/SelectLogTypeForm.h"
#include "table/TarnDataset.h"
#include "app/ui/ToolForm.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTextBrowser>
#include <QToolBar>
#include <QTimer>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QDirIterator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QAction* Item(TMainForm& form, const char* name) { return form.findChild<QAction*>(QString::fromLatin1(name)); }

bool Shown(const std::vector<TRecordedMessage>& messages, const QString& start) {
  for (const auto& m : messages)
    if (m.text.startsWith(start)) return true;
  return false;
}

TEST(AppMainForm, FreshStartOpenWindowRestartRestoresIt) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  QPoint gridPos(21, 134);  // inside the offscreen screen: a window partly off it is moved in
  {
    TMainForm form;
    ASSERT_TRUE(form.Startup({}));
    // The first log of a data folder is made without a word.
    EXPECT_FALSE(Shown(recorder.Messages(), "Log file: "));
    form.show();
    ASSERT_NE(form.DataMod(), nullptr);
    EXPECT_TRUE(form.DataMod()->LogTable.Active());

    // Items of features not in this build are disabled, never silent.
    ASSERT_NE(Item(form, "ShowDXAtlasMenu"), nullptr);
    EXPECT_FALSE(Item(form, "ShowDXAtlasMenu")->isEnabled());
    EXPECT_TRUE(Item(form, "GlobeMenu")->isEnabled());
    EXPECT_TRUE(Item(form, "ClusterMenu")->isEnabled());
    EXPECT_TRUE(Item(form, "ExitMenu")->isEnabled());
    EXPECT_EQ(form.findChildren<QAction*>(QRegularExpression("Memu$")).size(), 21);

    Item(form, "GridMenu")->trigger();
    TToolForm* grid = form.ToolWindow("Grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isVisible());
    // The flag pictures were read at start-up; the log's Flag column draws them.
    EXPECT_GT(ProgramFlagPictures().Count(), 200);
    auto* table = grid->findChild<QTableView*>("DBGrid");
    ASSERT_NE(table, nullptr);
    int flagColumns = 0;
    for (int c = 0; c < table->model()->columnCount(); ++c)
      if (table->itemDelegateForColumn(c)) {
        ++flagColumns;
        EXPECT_EQ(table->model()->headerData(c, Qt::Horizontal).toString(), "Flag");
      }
    EXPECT_EQ(flagColumns, 1);
    EXPECT_TRUE(Item(form, "GridMenu")->isChecked());
    EXPECT_TRUE(form.findChild<QAction*>("GridButton")->isChecked());
    grid->move(gridPos);
    gridPos = grid->pos();

    Item(form, "ClockMenu")->trigger();
    ASSERT_NE(form.ToolWindow("Clock"), nullptr);
    form.ToolWindow("Clock")->close();  // closed by the operator: not open next time
    EXPECT_FALSE(Item(form, "ClockMenu")->isChecked());

    Item(form, "yyyymmddMemu")->trigger();
    EXPECT_EQ(ShortDateFormat(), "yyyy.MM.dd");

    // Background failures go to the messages window.
    emit form.DataMod()->SaveFailed("/x/NewLog.tvk", "disk full");
    ASSERT_NE(form.MessagesWindow(), nullptr);
    EXPECT_TRUE(form.MessagesWindow()->Messages().join("\n").contains("disk full"));

    Item(form, "ExitMenu")->trigger();
    form.Destroy();
  }
  // Every settings file is on disk, and so is the log.
  for (const char* file : {"tovak.ini", "tovak_view.ini", "Log/NewLog.tvk"})
    EXPECT_TRUE(QFileInfo::exists(folder.File(file))) << file;
  // The keyer's settings hold nothing yet: no empty file is left behind.
  EXPECT_FALSE(QFileInfo::exists(folder.File("CWMachine.ini")));
  {
    TTvIniFile main(folder.File("tovak.ini"), false);
    EXPECT_EQ(main.ReadString("DateTimeFormat", "DateFormat", ""), "yyyy.MM.dd");
    EXPECT_EQ(main.ReadString("DateTimeFormat", "DateSeparator", ""), ".");
    EXPECT_EQ(main.ReadString("DateTimeFormat", "DateMenuName", ""), "yyyymmddMemu");
  }

  SetShortDateFormat("dd-MM-yyyy");
  TMainForm again;
  ASSERT_TRUE(again.Startup({}));
  again.show();
  TToolForm* grid = again.ToolWindow("Grid");
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->isVisible());
  EXPECT_EQ(grid->pos(), gridPos);
  EXPECT_EQ(again.ToolWindow("Clock"), nullptr);
  EXPECT_TRUE(Item(again, "yyyymmddMemu")->isChecked());
  EXPECT_EQ(ShortDateFormat(), "yyyy.MM.dd");

  // Activating the window makes its focus number the last focused one; the toggle then
  // closes it.
  grid->activateWindow();
  for (int i = 0; i < 100 && QApplication::activeWindow() != grid; ++i) QTest::qWait(10);
  ASSERT_EQ(QApplication::activeWindow(), grid);
  EXPECT_EQ(again.LastFocused(), 1);
  again.RunWindowCommand("Grid");
  EXPECT_FALSE(grid->isVisible());
  EXPECT_FALSE(Item(again, "GridMenu")->isChecked());
  again.close();
  again.Destroy();
  SetShortDateFormat("dd-MM-yyyy");
}

// "/debug" writes the start-up and shut-down steps to the debug log, in their order.
TEST(AppMainForm, DebugLogFollowsStartAndClose) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  {
    TMainForm form;
    ASSERT_TRUE(form.Startup({"/debug"}));
    form.show();
    Item(form, "GridMenu")->trigger();
    form.close();
    form.Destroy();
  }
  QFile file(folder.File("DebugLog.log"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QStringList events;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (!line.isEmpty()) events << QString::fromUtf8(line).section(": ", 1);
  const QStringList expected = {"DebugLog open", "DataMod created", "Messages was register", "Try open logfile",
                                "Setup buckup", "Try restore last view", "Last view restored", "Try close LogTable",
                                "LogTable closed", "Free GridForm", "Free BandModeModule", "Free DataMod",
                                "Save properties", "Free FreeIniFiles", "DebugLog close"};
  qsizetype at = 0;
  for (const QString& e : expected) {
    const qsizetype found = events.indexOf(e, at);
    EXPECT_GE(found, 0) << e.toStdString() << " in order, in: " << events.join(" | ").toStdString();
    if (found >= 0) at = found + 1;
  }
}

TEST(AppMainForm, MissingCountryListEndsWithoutWritingSettings) {
  TTestDataFolder folder;
  QTemporaryDir emptyProgram;
  TScopedEnv program("TOVAK_PROGRAM_DIR", emptyProgram.path());
  ResetFolders();
  TMessageRecorder recorder;
  {
    TMainForm form;
    EXPECT_FALSE(form.Startup({}));
    form.Destroy();
  }
  ASSERT_FALSE(recorder.Messages().empty());
  EXPECT_EQ(recorder.Messages().back().text, "Can not find country.dat!");
  EXPECT_EQ(recorder.Messages().back().caption, "Error");
  EXPECT_FALSE(QFileInfo::exists(folder.File("tovak.ini")));
  ResetFolders();
}

TEST(AppMainForm, SecondInstanceMakesTheFirstFlash) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  QTemporaryDir dir;
  const QString name = "TovakTest-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
  TSingleInstance first(name, dir.filePath("lock")), second(name, dir.filePath("lock"));
  ASSERT_TRUE(first.Acquire());
  TMainForm form;
  QObject::connect(&first, &TSingleInstance::MessageReceived, &form, &TMainForm::HandleInstanceMessage);
  ASSERT_TRUE(form.Startup({}));
  form.show();
  ASSERT_FALSE(second.Acquire());
  ASSERT_TRUE(second.SendToPrimary("MyMessageToFlash"));
  for (int i = 0; i < 100 && form.FlashCount() == 0; ++i) QTest::qWait(20);
  EXPECT_EQ(form.FlashCount(), 1);
  form.close();
  form.Destroy();
}

// A termination signal (a desktop logout) while the first start asks for the station closes
// that dialog, asks nothing more, and the program ends as Exit ends it.
TEST(AppMainForm, TerminationDuringTheFirstStartClosesItsDialogsAndEnds) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  TMainForm form;
  form.SetGuideFirstStart(true);
  QStringList seen;
  bool requested = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (!seen.contains(modal->objectName())) seen << modal->objectName();
    if (!requested) {
      requested = true;
      form.RequestClose();  // what the signal watcher does
    } else {
      modal->close();  // a dialog that came after the request: recorded, then let go
    }
  });
  watch.start(20);
  const bool started = form.Startup({});
  EXPECT_EQ(seen, QStringList({"GeneralSetupForm"}));
  if (started) {
    form.show();
    for (int i = 0; i < 200 && form.isVisible(); ++i) QTest::qWait(20);
  }
  EXPECT_FALSE(form.isVisible());
  form.Destroy();
}

// A termination while a dialog is open closes the dialog, then the program as Exit does.
TEST(AppMainForm, TerminationWithADialogOpenClosesItAndEnds) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  TMainForm form;
  ASSERT_TRUE(form.Startup({}));
  form.show();
  QString open;
  QTimer::singleShot(200, &form, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) open = modal->objectName();
    form.RequestClose();
  });
  auto* setup = form.findChild<QAction*>("GeneralSetupMenu");
  ASSERT_NE(setup, nullptr);
  setup->trigger();  // returns once the dialog is closed
  EXPECT_EQ(open, "GeneralSetupForm");
  for (int i = 0; i < 200 && form.isVisible(); ++i) QTest::qWait(20);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  form.Destroy();
}

TEST(AppMainForm, GuidedFirstStartAsksStationThenConfigurationAndNotAgain) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  QStringList seen;
  // Answers each modal dialog as it comes up: the station first, then the chooser.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || (!seen.isEmpty() && seen.last() == modal->objectName())) return;
    seen << modal->objectName();
    if (modal->objectName() == "GeneralSetupForm") {
      auto* call = modal->findChild<QLineEdit*>("CallEdit");
      ASSERT_NE(call, nullptr);
      EXPECT_TRUE(call->isVisible());
      call->setText("N0CALL");
      QMetaObject::invokeMethod(modal, "accept", Qt::QueuedConnection);
    } else {
      QTest::keyClick(modal, Qt::Key_Escape);  // the chooser closes with Escape
    }
  });
  answer.start(20);
  {
    TMainForm form;
    form.SetGuideFirstStart(true);
    ASSERT_TRUE(form.Startup({}));
    EXPECT_EQ(seen, QStringList({"GeneralSetupForm", "SelectLogTypeForm"}));
    EXPECT_FALSE(form.Config().contest);
    EXPECT_EQ(form.MainIni()->ReadString("MainSetup", "Call", ""), "N0CALL");
    EXPECT_FALSE(Shown(recorder.Messages(), "Log file: "));
    form.show();
    // The first start ends with the windows a contact is logged in.
    EXPECT_NE(form.ToolWindow("QSOEntry"), nullptr);
    EXPECT_NE(form.ToolWindow("Grid"), nullptr);
    form.close();
    form.Destroy();
  }
  EXPECT_TRUE(QFileInfo::exists(folder.File("Log/NewLog.tvk")));
  // Every file the start made in the data folder, settings or not, is for its owner only.
  QDirIterator files(folder.Path(), QDir::Files, QDirIterator::Subdirectories);
  int count = 0;
  while (files.hasNext()) {
    const QString path = files.next();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << path.toStdString();
    ++count;
  }
  EXPECT_GE(count, 3);
  seen.clear();
  {
    // The next start: no questions, no warning, the same log.
    TMainForm form;
    form.SetGuideFirstStart(true);
    ASSERT_TRUE(form.Startup({}));
    EXPECT_TRUE(seen.isEmpty()) << seen.join(",").toStdString();
    EXPECT_EQ(form.DataMod()->LogPath(), folder.File("Log/NewLog.tvk"));
    form.close();
    form.Destroy();
  }
  EXPECT_FALSE(Shown(recorder.Messages(), "Log file: "));
  // A log that has gone since is told about.
  ASSERT_TRUE(QFile::remove(folder.File("Log/NewLog.tvk")));
  {
    TMainForm form;
    ASSERT_TRUE(form.Startup({}));
    form.close();
    form.Destroy();
  }
  EXPECT_TRUE(Shown(recorder.Messages(), "Log file: " + folder.File("Log/NewLog.tvk") + " not found!"));
}

TEST(AppMainForm, FlagFileShowsTheChooserAndItsChoiceIsUsed) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  ASSERT_TRUE(CreateConfig(false, "Field day", folder.Path()));
  ASSERT_TRUE(CreateConfig(true, "CQWW", folder.Path()));
  ASSERT_TRUE(TTvIniFile::SetFlag(folder.File("Configs/"), "SelectLogType", true));

  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* chooser = qobject_cast<TSelectLogTypeForm*>(QApplication::activeModalWidget());
    ASSERT_NE(chooser, nullptr);
    seen = true;
    EXPECT_TRUE(chooser->ShowNextTime()->isChecked());
    ASSERT_EQ(chooser->GeneralList()->count(), 2);
    ASSERT_EQ(chooser->ContestList()->count(), 2);
    EXPECT_EQ(chooser->ContestList()->item(1)->text(), "CQWW");
    chooser->ContestList()->setCurrentRow(1);
    EXPECT_TRUE(chooser->GeneralList()->selectedItems().isEmpty());
    chooser->ShowNextTime()->setChecked(false);
    chooser->TakeSelection();
    chooser->accept();
  });
  {
    TMainForm form;
    ASSERT_TRUE(form.Startup({}));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(form.Config().contest);
    EXPECT_TRUE(IsContestConfiguration());
    EXPECT_EQ(form.menuBar()->objectName(), "MainMenuContest");
    form.show();
    form.close();
    form.Destroy();
  }
  SetContestConfiguration(false);
  EXPECT_FALSE(QFileInfo::exists(folder.File("Configs/SelectLogType.ftv")));
  // The contest configuration's own files were written, the default pair left alone.
  TTvIniFile view(folder.File("Configs/Contest/CQWW.in2"), false);
  EXPECT_GE(view.SectionIndex("MainForm"), 0);
  EXPECT_FALSE(QFileInfo::exists(folder.File("tovak_view.ini")));
  EXPECT_FALSE(QFileInfo::exists(folder.File("CWMachine_Contest.ini")));
  EXPECT_FALSE(QFileInfo::exists(folder.File("ContestMacros.ini")));
}

}  // namespace

namespace {

TEST(AppProfileForm, ChoosingLoadsAndOkStoresTheProfile) {
  TTestDataFolder folder;
  TTvIniFile profiles(folder.File("profile.ini"), false);
  profiles.WriteString("Home", "Call", "N0CALL");
  profiles.WriteString("Home", "Locator", "KO85");
  profiles.WriteString("Portable", "Call", "N0CALL/P");
  TProfileForm form(&profiles);
  ASSERT_EQ(form.NameBox()->count(), 2);
  form.NameBox()->setCurrentText("Portable");
  EXPECT_EQ(form.Field("Call")->text(), "N0CALL/P");
  form.NameBox()->setCurrentText("Home");
  EXPECT_EQ(form.Field("Locator")->text(), "KO85");

  // A typed new name starts from the defaults; OK makes it current and writes it.
  form.NameBox()->setCurrentText("Field");
  EXPECT_EQ(form.Field("Call")->text(), "");
  form.Field("Call")->setText("N0CALL/FD");
  form.UseGps()->setChecked(true);
  form.accept();
  EXPECT_EQ(CurrentStationProfile(), "Field");
  TTvIniFile stored(folder.File("profile.ini"), false);
  EXPECT_EQ(stored.ReadString("Field", "Call", ""), "N0CALL/FD");
  EXPECT_TRUE(stored.ReadBool("Field", "UseGPS", false));
  SetCurrentStationProfile(QString());
}

TEST(AppProfileForm, NewProfileStartsFromTheStationAndStoresTheStandardLocator) {
  TTestDataFolder folder;
  TTvIniFile main(folder.File("tovak.ini"), false);
  main.WriteString("MainSetup", "Call", "N0CALL");
  // 55 deg 45' N, 37 deg 37' E: KO85TS.
  main.WriteString("MainSetup", "LatitudeGr", "55");
  main.WriteString("MainSetup", "LatitudeMin", "45");
  main.WriteString("MainSetup", "LongitudeGr", "37");
  main.WriteString("MainSetup", "LongitudeMin", "37");
  const TStationProfile defaults = NewStationProfileDefaults(main);
  EXPECT_EQ(defaults.call, "N0CALL");
  EXPECT_EQ(defaults.locator, "KO85TS");
  // A home position that is not valid leaves the built-in locator.
  main.WriteString("MainSetup", "LatitudeGr", "95");
  EXPECT_EQ(NewStationProfileDefaults(main).locator, TStationProfile().locator);

  TTvIniFile profiles(folder.File("profile.ini"), false);
  TProfileForm form(&profiles, nullptr, defaults);
  form.NameBox()->setCurrentText("Home");
  EXPECT_EQ(form.Field("Call")->text(), "N0CALL");
  EXPECT_EQ(form.Field("Locator")->text(), "KO85TS");
  form.Field("Locator")->setText("ko85ts");
  form.accept();
  TTvIniFile stored(folder.File("profile.ini"), false);
  EXPECT_EQ(stored.ReadString("Home", "Locator", ""), "KO85TS");
  SetCurrentStationProfile(QString());
}

}  // namespace

namespace {

QString CurrentCall(TTarnDataset& log) { return log.FieldByName("Call")->AsString(); }

TEST(AppMainForm, NotStandardCallIsAToolWindowThatEscapeCloses) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  TMainForm form;
  ASSERT_TRUE(form.Startup({}));
  form.show();
  Item(form, "NotStandartCallMenu")->trigger();
  TToolForm* window = form.ToolWindow("NotStandartCall");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  // The main window stays usable while it is open.
  EXPECT_EQ(window->windowModality(), Qt::NonModal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_NE(window->findChild<QPushButton*>("CloseButton"), nullptr);
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
  Item(form, "NotStandartCallMenu")->trigger();
  window = form.ToolWindow("NotStandartCall");
  ASSERT_NE(window, nullptr);
  window->findChild<QPushButton*>("CloseButton")->click();
  EXPECT_FALSE(window->isVisible());
  form.close();
  form.Destroy();
}

TEST(AppMainForm, ToolBarButtonsHaveThemeIconsAndHelpOpensHelp) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  TMainForm form;
  ASSERT_TRUE(form.Startup({}));
  form.show();
  int buttons = 0;
  for (QToolBar* bar : form.findChildren<QToolBar*>())
    for (QAction* a : bar->actions()) {
      ++buttons;
      EXPECT_FALSE(ToolBarIconName(a->objectName()).isEmpty()) << a->objectName().toStdString();
      // The text stays: as the tool tip, and as what shows when the theme has no icon.
      EXPECT_FALSE(a->text().isEmpty());
      EXPECT_TRUE(a->toolTip().startsWith(a->text())) << a->objectName().toStdString();
    }
  EXPECT_GT(buttons, 20);
  form.findChild<QAction*>("HelpButton")->trigger();
  auto* help = form.findChild<QTextBrowser*>("HelpForm");
  ASSERT_NE(help, nullptr) << recorder.Texts().join("|").toStdString();
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(help->toPlainText().contains("First start"));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // not the About box
  form.close();
  form.Destroy();
}

TEST(AppMainForm, LanguageOfANewInstallationAndRussian) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  {
    TMainForm form;
    ASSERT_TRUE(form.Startup({}));
    // The fixed text stays in the code; the operator reads it spelled right.
    EXPECT_EQ(form.findChild<QMenu*>("UtilitesMenu")->title(), "Utilities");
    form.close();
    form.Destroy();
  }
  {
    TTvIniFile main(folder.File("tovak.ini"));
    main.WriteString("Language", "Language", "Russian.lng");
  }
  TMainForm form;
  ASSERT_TRUE(form.Startup({}));
  EXPECT_EQ(form.findChild<QMenu*>("FileMenu")->title(), QString::fromUtf8("Файл"));
  EXPECT_EQ(Item(form, "GridMenu")->text(), QString::fromUtf8("Окно журнала"));
  // The log window's column titles too.
  Item(form, "GridMenu")->trigger();
  ASSERT_NE(form.ToolWindow("Grid"), nullptr);
  auto* table = form.ToolWindow("Grid")->findChild<QTableView*>("DBGrid");
  QStringList titles;
  for (int c = 0; c < table->model()->columnCount(); ++c) titles << table->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_TRUE(titles.contains(QString::fromUtf8("Позывной"))) << titles.join(',').toStdString();
  EXPECT_TRUE(titles.contains(QString::fromUtf8("Дата"))) << titles.join(',').toStdString();
  form.close();
  form.Destroy();
  SetCurrentLanguage(nullptr);
}

TEST(AppMessagesForm, ListsTheMessagesShownSinceStartNewestLast) {
  TMessageRecorder recorder;
  ClearMessageJournal();
  ShowMessage("Log file: /x/NewLog.tvk not found!", "Warning!", TMsgKind::Warning);
  ShowMessage("Can not create file /x/tovak.ini", "Error");
  TMessagesForm window(nullptr);
  EXPECT_EQ(window.Messages(),
            QStringList({"Warning! Log file: /x/NewLog.tvk not found!", "Error Can not create file /x/tovak.ini"}));
  ShowMessage("later", "Error!");
  for (int i = 0; i < 100 && window.Messages().size() < 3; ++i) QTest::qWait(10);
  ASSERT_EQ(window.Messages().size(), 3);
  EXPECT_EQ(window.Messages().last(), "Error! later");
  EXPECT_EQ(recorder.Messages().size(), 3u);  // the boxes were shown all the same
}

TEST(AppSearchForm, TypingFindsOrFiltersAndKeysRemoveTheFilter) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  TMainForm form;
  ASSERT_TRUE(form.Startup({}));
  form.show();
  TTarnDataset& log = form.DataMod()->LogTable;
  for (const char* call : {"DL1ABC", "K1XYZ", "DL2QQ", "G4AAA"}) {
    log.Append();
    log.FieldByName("Call")->SetAsString(call);
    log.Post();
  }
  ASSERT_EQ(log.RecordCount(), 4);
  form.ShowSearch();
  TSearchForm* search = form.SearchWindow();
  ASSERT_NE(search, nullptr);

  search->CallEdit()->setText("k1");
  EXPECT_FALSE(log.Filtered());
  EXPECT_EQ(CurrentCall(log), "K1XYZ");
  EXPECT_TRUE(search->NotFoundLabel()->text().isEmpty());
  // A call not in the log is said in the window; the log stays on its record.
  search->CallEdit()->setText("ZZ9");
  EXPECT_EQ(search->NotFoundLabel()->text(), "Call ZZ9 not found!");
  EXPECT_EQ(CurrentCall(log), "K1XYZ");

  // The log window follows a filtered search to its hit.
  Item(form, "GridMenu")->trigger();
  auto* grid = form.ToolWindow("Grid")->findChild<QTableView*>("DBGrid");
  ASSERT_NE(grid, nullptr);
  search->ShowFiltered()->setChecked(true);
  search->CallEdit()->setText("G4");
  EXPECT_EQ(log.RecordCount(), 1);
  EXPECT_EQ(grid->model()->rowCount(), 1);
  EXPECT_EQ(grid->currentIndex().row(), 0);
  EXPECT_EQ(CurrentCall(log), "G4AAA");
  search->ShowFiltered()->setChecked(false);

  search->ShowFiltered()->setChecked(true);
  // A quote cannot end the filter's value early: the text is one value, which no call fits.
  search->CallEdit()->setText("DL\" OR Call like \"");
  EXPECT_EQ(search->LastText(), "DL\" OR Call like \"");
  EXPECT_TRUE(log.Filtered());
  EXPECT_EQ(log.RecordCount(), 0);

  search->CallEdit()->setText("DL");
  EXPECT_TRUE(log.Filtered());
  EXPECT_EQ(log.RecordCount(), 2);
  log.Last();
  const QString kept = CurrentCall(log);
  QTest::keyClick(search, Qt::Key_Return);
  EXPECT_FALSE(log.Filtered());
  EXPECT_EQ(log.RecordCount(), 4);
  EXPECT_EQ(CurrentCall(log), kept);
  EXPECT_FALSE(search->isVisible());

  form.ShowSearch();
  search->CallEdit()->setText("G4");
  log.First();
  QTest::keyClick(search, Qt::Key_Escape);
  EXPECT_FALSE(log.Filtered());
  log.Next();
  EXPECT_TRUE(log.Eof());  // Esc went to the last record
  EXPECT_TRUE(recorder.Messages().size() <= 1) << recorder.Texts().join("|").toStdString();
  form.close();
  form.Destroy();
}

}  // namespace
