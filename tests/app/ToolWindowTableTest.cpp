// The lists the main window derives from the tool window table: the Windows menus of both
// configurations, the tool bars, the Ctrl+digit keys, the order in which the last view is
// restored and the view file's property list. Offscreen, every tool window is a bare
// stand-in that records its creation.
#include "app/StartupChoices.h"
#include "app/ToolWindowTable.h"
#include "app/ui/MainForm.h"
#include "app/ui/SelectLogTypeForm.h"
#include "app/ui/ToolForm.h"
#include "log/DataMod.h"
#include "settings/TvIniFile.h"
#include "settings/WindowNames.h"
#include "support/TestSupport.h"
#include "table/TarnDataset.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QSet>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// A started main window whose every tool window is a bare window that notes its base name
// when it is created.
struct TStandInForm {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  TMainForm form;
  QStringList created;

  // The stand-ins replace the windows the main window registered for itself; registered
  // before start-up, so that every menu item and key is live.
  bool Start() {
    // The texts as the table has them: every configuration without a language file.
    QStringList mains = {ConfigFilesFor(false, "Default", folder.Path()).main,
                         ConfigFilesFor(true, "Default", folder.Path()).main};
    for (bool contest : {false, true})
      for (const QString& name : ListConfigs(contest, folder.Path())) mains << ConfigFilesFor(contest, name, folder.Path()).main;
    for (const QString& main : mains) TTvIniFile(main).WriteString("Language", "Language", "");
    for (const TToolWindowRow& row : ToolWindowTable()) {
      const QString name = QString::fromLatin1(row.base);
      RegisterToolForm(name, [this, name](TTvIniFile* view, QWidget* owner) -> TToolForm* {
        created << name;
        return new TToolForm(name, view, owner);
      });
    }
    return form.Startup({});
  }
  ~TStandInForm() {
    form.close();
    form.Destroy();
    SetContestConfiguration(false);
  }
  // "<object name>|<text>" of every action of `menu`, "-" for a separator.
  QStringList Items(const char* menuName) {
    QStringList out;
    auto* menu = form.findChild<QMenu*>(QString::fromLatin1(menuName));
    EXPECT_NE(menu, nullptr) << menuName;
    if (!menu) return out;
    for (QAction* a : menu->actions())
      out << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + "|" + a->text());
    return out;
  }
  // Marks every window of the Windows menu open, as a view file would, then shows the main
  // window: the windows that open, in their order.
  QStringList Restore(const char* menuName) {
    for (QAction* a : form.findChild<QMenu*>(QString::fromLatin1(menuName))->actions())
      if (a->isCheckable()) a->setChecked(true);
    created.clear();
    form.show();
    return created;
  }
};

const QStringList kGeneralMenu = {
    "GridMenu|Log window",
    "QSOEntryMenu|QSO Entry",
    "ClusterMenu|DX Cluster",
    "CWMenu|CW paddle",
    "DigitalMenu|Digital mode window",
    "VoiceMenu|Voice window",
    "BandMapMenu|Band map",
    "AzimuthMenu|Azimuth map",
    "MapMenu|World map",
    "CheckMenu|Previous QSOs window",
    "DXCCStatisticMenu|DXCC statistic",
    "QSOManuallyEntryMenu|QSO manually entry/edit",
    "EditQSLInfoMenu|QSL information for QSO",
    "GlobeMenu|Globe map",
    "ClockMenu|Clock",
    "ManagerMenu|Manager",
    "SmallDXCCStatisticMenu|\"Small\" DXCC statistic",
    "ButtonMenu|Button window",
    "MyDataForQSOMenu|My data for QSO",
    "FreqMenu|Freq from Radio",
    "LoTWUsersMenu|LoTW Users",
    "DXCalendarMenu|DX calendar (425DXN)",
    "ADXODXInfoMenu|Announced DX operations",
    "WorkedConfirmedMenu|Worked/Confirmed",
    "NotStandartCallMenu|Not standart callsign",
    "CallsQueueMenu|Calls queue window",
    "TelnetMenu|Telnet window",
    "StateCountyStatisticMenu|State and County statistic",
    "CallsTableMenu|Calls table",
    "RICTableMenu|RIC callbook",
    "QRZCallbookMenu|QRZ callbook",
    "LocatorsBaseMenu|Locators base",
    "ClubsMemberMenu|Clubs member",
    "CompasMenu|Compas window",
};

const QStringList kContestMenu = {
    "MultContestMenu|Multipliers",
    "ScoreContestMenu|Score",
    "LogContestMenu|Contest log",
    "MasterDatContestMenu|Master.dat",
    "InfoContestMenu|Information",
    "HelpContestMenu|Help",
    "-",
    "BandMapContestMenu|Band map",
    "TelnetContestMenu|Telnet",
    "CWContestMenu|CW padle",
    "DigitalContestMenu|Digital",
    "ClusterContestMenu|DX Cluster",
    "VoiceContestMenu|Voice",
    "FreqContestMenu|Freq from Radio",
};

// The general configuration's restore order; the online look-up windows that close it have
// no item in the Windows menu, so no mark that could open them here.
const QStringList kGeneralRestore = {
    "QSOEntry",      "Grid",          "QSOManuallyEntry",   "MyDataForQSO", "EditQSLInfo", "Clock",
    "Check",         "Azimuth",       "Map",                "Globe",        "Manager",     "BandMap",
    "Cluster",       "Voice",         "Digital",            "Freq",         "Button",      "LoTWUsers",
    "DXCCStatistic", "SmallDXCCStatistic", "WorkedConfirmed", "CallsQueue", "Telnet",      "CallsTable",
    "RICTable",      "QRZCallbook",   "Compas",             "LocatorsBase", "ClubsMember", "CW"};

const QStringList kContestRestore = {"BandMap", "Telnet",     "CW",           "Digital",    "Cluster",
                                     "Voice",   "Freq",       "MultContest",  "ScoreContest", "LogContest",
                                     "MasterDatContest", "InfoContest"};

const QStringList kViewProperties = {
    "DXCCStatisticMenu.Checked", "SmallDXCCStatisticMenu.Checked", "WorkedConfirmedMenu.Checked",
    "ClockMenu.Checked", "GridMenu.Checked", "QSOEntryMenu.Checked", "ButtonBar.Left", "ButtonBar.Top",
    "ExitToolBar.Left", "ExitToolBar.Top", "FileToolBar.Left", "FileToolBar.Top", "SetupToolBar.Left",
    "SetupToolBar.Top", "UtilToolBar.Left", "UtilToolBar.Top", "WindowToolBar.Left", "WindowToolBar.Top",
    "ManagerMenu.Checked", "CheckMenu.Checked", "AzimuthMenu.Checked", "GlobeMenu.Checked",
    "ClusterMenu.Checked", "TelnetMenu.Checked", "CWMenu.Checked", "DigitalMenu.Checked",
    "BandmapMenu.Checked", "MapMenu.Checked", "VoiceMenu.Checked", "FREQMenu.Checked",
    "ButtonFormMenu.Checked", "QSOManuallyEntryMenu.Checked", "MyDataForQSOMenu.Checked",
    "EditQSLInfoMenu.Checked", "ButtonMenu.Checked", "LoTWUsersMenu.Checked", "CallsQueueMenu.Checked",
    "LockWindowsMenu.Checked", "FreqFormatMhzMenu.Checked", "FreqFormatKhzMenu.Checked",
    "FreqFormatHzMenu.Checked", "FreqWithDotFormatMenu.Checked", "CallsTableMenu.Checked",
    "RICTableMenu.Checked", "QRZCallbookMenu.Checked", "CompasMenu.Checked", "LocatorsBaseMenu.Checked",
    "MMTTYMenu.Checked", "ClubsMemberMenu.Checked", "UseCWTypeMenu.Checked", "UseTrueTTYMenu.Checked",
    "UseFldigiMenu.Checked", "QRZCOMMenu.Checked", "Search425Menu.Checked", "DXSummitMenu.Checked",
    "ClusterContestMenu.Checked", "TelnetContestMenu.Checked", "CWContestMenu.Checked",
    "DigitalContestMenu.Checked", "BandmapContestMenu.Checked", "VoiceContestMenu.Checked",
    "FreqContestMenu.Checked", "MultContestMenu.Checked", "ScoreContestMenu.Checked",
    "LogContestMenu.Checked", "MasterDatContestMenu.Checked", "InfoContestMenu.Checked"};

TEST(ToolWindowTable, GeneralMenuBarsAndRestoreOrder) {
  TStandInForm s;
  ASSERT_TRUE(s.Start());
  EXPECT_EQ(s.Items("WindowsMenu"), kGeneralMenu);

  QStringList bars;
  for (QToolBar* bar : s.form.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
    QStringList buttons;
    for (QAction* a : bar->actions()) buttons << a->objectName() + "|" + a->text();
    bars << bar->objectName() + ": " + buttons.join(", ");
  }
  EXPECT_EQ(bars, QStringList({
                      "FileToolBar: NewButton|New, OpenButton|Open, SaveButton|Save",
                      "SetupToolBar: SetupButton|Setup, SetFilterButton|Set filter, ClearFilterButton|Clear filter",
                      "UtilToolBar: ContestButton|Contest, AwardsButton|Awards, FreqButton|Freq",
                      "ExitToolBar: HelpButton|Help, ExitButton|Exit",
                      "WindowToolBar: GridButton|Log, QSOEntryButton|QSO, QSOManuallyEntryButton|Edit, "
                      "CheckButton|Prev, ButtonButton|Buttons, AzimuthButton|Azimuth, MapButton|Map, "
                      "ManagerButton|Manager, ClockButton|Clock",
                      "ProgramToolBar: ClusterButton|Cluster, BandMapButton|Band map, CWButton|CW, "
                      "DigitalButton|Digital, VoiceButton|Voice",
                      "StatisticToolBar: DXCCStatisticButton|DXCC, WorkedConfirmedButton|Wkd/Cfm",
                  }));

  // The statistics window opens only over a log with records.
  TTarnDataset& log = s.form.DataMod()->LogTable;
  log.Append();
  log.FieldByName("Call")->SetAsString("DL1ABC");
  log.Post();
  EXPECT_EQ(s.Restore("WindowsMenu"), kGeneralRestore);
  EXPECT_EQ(TMainForm::PersistedProperties(), kViewProperties);
}

// The look-up windows at the end of the general order have no menu item to carry a mark, so
// only the order itself shows them.
TEST(ToolWindowTable, RestoreOrdersAndUniquePositions) {
  EXPECT_EQ(RestoreOrder(false), kGeneralRestore + QStringList({"QRZCOM", "Search425", "DXSummit"}));
  EXPECT_EQ(RestoreOrder(true), kContestRestore);
  // Two rows at one place would be ordered by the table's row order, silently.
  QSet<QString> places;
  for (const TToolWindowRow& row : ToolWindowTable()) {
    EXPECT_TRUE(FindToolWindow(row.base) == &row) << row.base;
    auto claim = [&](const QString& list, int position) {
      if (position <= 0) return;
      const QString place = list + " " + QString::number(position);
      EXPECT_FALSE(places.contains(place)) << row.base << ": " << place.toStdString();
      places.insert(place);
    };
    claim("Ctrl+digit", row.ctrlDigit + 1);
    for (bool contest : {false, true}) {
      const TToolWindowPlace& place = PlaceIn(row, contest);
      const QString config = contest ? "contest" : "general";
      claim(config + " menu", place.menu);
      claim(config + " restore", place.restore);
      claim("view mark", place.mark + 1);
    }
    if (row.button.bar) claim(QString::fromLatin1(row.button.bar), row.button.position);
  }
}

TEST(ToolWindowTable, CtrlDigitKeysOpenTheirWindows) {
  TStandInForm s;
  ASSERT_TRUE(s.Start());
  TTarnDataset& log = s.form.DataMod()->LogTable;
  log.Append();
  log.FieldByName("Call")->SetAsString("DL1ABC");
  log.Post();
  s.form.show();
  QStringList opened;
  for (int digit = 0; digit < 10; ++digit) {
    const QKeySequence key(Qt::CTRL | Qt::Key(Qt::Key_0 + digit));
    QShortcut* shortcut = nullptr;
    for (QShortcut* k : s.form.findChildren<QShortcut*>())
      if (k->key() == key) shortcut = k;
    ASSERT_NE(shortcut, nullptr) << digit;
    s.created.clear();
    emit shortcut->activated();
    opened << s.created.join(",");
  }
  EXPECT_EQ(opened, QStringList({"Digital", "QSOEntry", "Grid", "QSOManuallyEntry", "Check", "Cluster", "BandMap",
                                 "Telnet", "DXCCStatistic", "CW"}));
}

TEST(ToolWindowTable, ContestMenuAndRestoreOrder) {
  TStandInForm s;
  ASSERT_TRUE(CreateConfig(true, "CQWW", s.folder.Path()));
  ASSERT_TRUE(TTvIniFile::SetFlag(s.folder.File("Configs/"), "SelectLogType", true));
  QTimer::singleShot(0, [] {
    auto* chooser = qobject_cast<TSelectLogTypeForm*>(QApplication::activeModalWidget());
    ASSERT_NE(chooser, nullptr);
    chooser->ContestList()->setCurrentRow(1);
    chooser->TakeSelection();
    chooser->accept();
  });
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.form.Config().contest);
  EXPECT_EQ(s.Items("WindowsContestMenu"), kContestMenu);
  EXPECT_TRUE(s.form.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly).isEmpty());
  EXPECT_EQ(s.Restore("WindowsContestMenu"), kContestRestore);
}

}  // namespace
