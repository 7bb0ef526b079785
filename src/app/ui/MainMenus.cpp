// The main window's menus, tool bars and keys.
#include "common/Messages.h"
#include "settings/WindowNames.h"
#include "app/ui/MainForm.h"

#include "app/ui/MessagesForm.h"
#include "app/ui/ToolForm.h"

#include "log/DataMod.h"
#include "qso/BandModeData.h"
#include "settings/TvIniFile.h"
#include "app/HotKeys.h"
#include "app/PrintHandOff.h"
#include "exchange/AdifSettings.h"
#include "exchange/ui/AdifExchangeRun.h"

#include <QIcon>
#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>

namespace {
// The tool tip of a command whose feature is not part of this build.
const QString kNotYet = QStringLiteral("Not available in this version");
}  // namespace

QAction* TMainForm::AddItem(QMenu* menu, const QString& name, const QString& caption, std::function<void()> handler) {
  auto* action = new QAction(caption, menu);
  action->setObjectName(name);
  if (handler) {
    connect(action, &QAction::triggered, this, [this, handler] {
      if (!notReady_ || !shown_) handler();
    });
  } else {
    action->setEnabled(false);
    action->setToolTip(kNotYet);
  }
  menu->addAction(action);
  return action;
}

QAction* TMainForm::AddWindowItem(QMenu* menu, const TToolWindowRow& row, const QString& caption) {
  const QString base = QString::fromLatin1(row.base);
  auto* action = new QAction(caption, menu);
  action->setObjectName(WindowMenuName(base + QStringLiteral("Form")));
  // The mark says whether the window is open; the window's own show and close set it.
  action->setCheckable(true);
  if (IsToolFormRegistered(base)) {
    connect(action, &QAction::triggered, this, [this, action, base](bool checked) {
      action->setChecked(!checked);
      RunWindowCommand(base);
    });
  } else {
    action->setEnabled(false);
    action->setToolTip(kNotYet);
  }
  menu->addAction(action);
  return action;
}

namespace {
// The button's icon from the desktop's icon theme; its text stays as the tool tip and as
// what shows when the theme has no such icon.
void SetThemeIcon(QAction* action) {
  const QString name = ToolBarIconName(action->objectName());
  if (name.isEmpty()) return;
  const QIcon icon = QIcon::fromTheme(name);
  if (!icon.isNull()) action->setIcon(icon);
  if (action->toolTip().isEmpty() || action->toolTip() == action->iconText()) action->setToolTip(action->text());
}
}  // namespace

void TMainForm::AddWindowButtons(QToolBar* bar) {
  for (const TToolWindowRow* row : ToolBarRows(bar->objectName())) {
    const QString base = QString::fromLatin1(row->base);
    const QString text = QString::fromUtf8(row->button.text);
    auto* action = new QAction(text, bar);
    action->setObjectName(WindowButtonName(base + QStringLiteral("Form")));
    action->setCheckable(true);
    if (IsToolFormRegistered(base)) {
      action->setToolTip(text);
      connect(action, &QAction::triggered, this, [this, action, base](bool checked) {
        action->setChecked(!checked);
        RunWindowCommand(base);
      });
    } else {
      action->setEnabled(false);
      action->setToolTip(text + QStringLiteral(": ") + kNotYet);
    }
    SetThemeIcon(action);
    bar->addAction(action);
  }
}

void TMainForm::BuildGeneralMenu() {
  auto* bar = new QMenuBar(this);
  bar->setObjectName(QStringLiteral("MainMenu"));
  auto menu = [bar](const QString& name, const QString& caption) {
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(name);
    m->setToolTipsVisible(true);
    return m;
  };
  auto sub = [](QMenu* parent, const QString& name, const QString& caption) {
    QMenu* m = parent->addMenu(caption);
    m->setObjectName(name);
    m->setToolTipsVisible(true);
    return m;
  };

  QMenu* file = menu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
  AddItem(file, QStringLiteral("NewMenu"), QStringLiteral("New"), [this] { NewLogCommand(); });
  AddItem(file, QStringLiteral("OpenMenu"), QStringLiteral("Open"), [this] { OpenLogCommand(); });
  AddItem(file, QStringLiteral("SaveMenu"), QStringLiteral("Save as"), [this] { SaveLogAsCommand(); });
  AddItem(file, QStringLiteral("ClearLogMenu"), QStringLiteral("Clear log"), [this] { ClearLogCommand(); });
  file->addSeparator();
  QMenu* print = sub(file, QStringLiteral("PrintMenu"), QStringLiteral("Print"));
  AddItem(print, QStringLiteral("PrintLogMenu"), QStringLiteral("Log"), [this] { PrintLog(TPrintKind::Log); });
  AddItem(print, QStringLiteral("PrintQSLMenu"), QStringLiteral("QSL"), [this] { PrintLog(TPrintKind::Qsl); });
  // The designer without parameters: designing, not printing.
  AddItem(file, QStringLiteral("ShowDesignMenu"), QStringLiteral("Show QSL and log design"), [] {
    const TProgramCall call = DesignerCall();
    if (!QProcess::startDetached(call.program, call.arguments))
      ShowMessage(QStringLiteral("Can not start ") + call.program, QStringLiteral("Error!"));
  });
  // Deferred: the reload replaces the menu this item belongs to.
  AddItem(file, QStringLiteral("ReloadTovakMenu"), QStringLiteral("Reload Tovak"),
          [this] { QTimer::singleShot(0, this, &TMainForm::ReloadTovak); });
  file->addSeparator();
  QMenu* exportMenu = sub(file, QStringLiteral("ExportMenu"), QStringLiteral("Export"));
  AddItem(exportMenu, QStringLiteral("ExportADIFMenu"), QStringLiteral("ADIF format (*.adi)"), [this] { ExportAdif(); });
  AddItem(exportMenu, QStringLiteral("ExportTextMenu"), QStringLiteral("Format text file (*.*)"), nullptr);
  AddItem(exportMenu, QStringLiteral("ExportCabrilloMenu"), QStringLiteral("Cabrillo format (*.*)"), nullptr);
  AddItem(exportMenu, QStringLiteral("ExportExcelMenu"), QStringLiteral("Excel format (*.xls)"), nullptr);
  QMenu* importMenu = sub(file, QStringLiteral("ImportMenu"), QStringLiteral("Import"));
  AddItem(importMenu, QStringLiteral("ImportTovakMenu"), QStringLiteral("Tovak format (including old format) (*.tvk)"),
          [this] { ImportTovakCommand(); });
  AddItem(importMenu, QStringLiteral("ImportADIFMenu"), QStringLiteral("ADIF format (*.adi)"), [this] { ImportAdif(); });
  AddItem(importMenu, QStringLiteral("ImportCabrilloMenu"), QStringLiteral("Cabrillo format (*.cbr)"), nullptr);
  AddItem(importMenu, QStringLiteral("ImportTextMenu"), QStringLiteral("Format txt file (*.*)"), nullptr);
  file->addSeparator();
  QMenu* lotw = sub(file, QStringLiteral("LoTWMenu"), QStringLiteral("LoTW"));
  AddItem(lotw, QStringLiteral("LoTWDownloadMenu"), QStringLiteral("Download log"), nullptr);
  AddItem(lotw, QStringLiteral("LoTWSyncMenu"), QStringLiteral("Synchronize download log"), nullptr);
  AddItem(lotw, QStringLiteral("LoTWUploadMenu"), QStringLiteral("Upload QSO to LoTW"), nullptr);
  QMenu* eqsl = sub(file, QStringLiteral("eQSLMenu"), QStringLiteral("eQSL"));
  AddItem(eqsl, QStringLiteral("eQSLDownloadCfmMenu"), QStringLiteral("Download CFM QSO from eQSL"), nullptr);
  AddItem(eqsl, QStringLiteral("eQSLSyncCfmMenu"), QStringLiteral("Sinchronize CFM eQSL"), nullptr);
  AddItem(eqsl, QStringLiteral("eQSLDownloadSentMenu"), QStringLiteral("Download sent QSO from eQSL"), nullptr);
  AddItem(eqsl, QStringLiteral("eQSLSyncSentMenu"), QStringLiteral("Sinchronize sent eQSL"), nullptr);
  AddItem(eqsl, QStringLiteral("eQSLUploadMenu"), QStringLiteral("Upload QSO to eQSL"), nullptr);
  AddItem(file, QStringLiteral("QSLRequestMenu"), QStringLiteral("QSL request"), nullptr);
  AddItem(file, QStringLiteral("SynchronizeMenu"), QStringLiteral("Synchronize"), nullptr);
  file->addSeparator();
  AddItem(file, QStringLiteral("ExitMenu"), QStringLiteral("Exit"), [this] {
    hide();
    close();
  });

  QMenu* setup = menu(QStringLiteral("SetupMenu"), QStringLiteral("&Setup"));
  AddItem(setup, QStringLiteral("GeneralSetupMenu"), QStringLiteral("General setup"), [this] { GeneralSetup(); });
  // A short-cut to the band page of the general setup.
  AddItem(setup, QStringLiteral("BandModeSetupMenu"), QStringLiteral("Bands, modes and reports"),
          [this] { GeneralSetup(true); });
  AddItem(setup, QStringLiteral("RadioSetupMenu"), QStringLiteral("Radio setup"), [this] { RadioSetup(); });
  AddItem(setup, QStringLiteral("RotorSetupMenu"), QStringLiteral("Rotor setup"), [this] { RotorSetup(); });
  AddItem(setup, QStringLiteral("GPSSetupMenu"), QStringLiteral("GPS setup"), [this] { GpsSetup(); });
  AddItem(setup, QStringLiteral("ChangeOperatorMenu"), QStringLiteral("Change operator"), [this] { ChangeOperator(); });
  AddItem(setup, QStringLiteral("ChangeProfileMenu"), QStringLiteral("Change profile"), [this] { ChangeProfile(); });
  setup->addSeparator();
  QMenu* date = sub(setup, QStringLiteral("SetDateFormatMenu"), QStringLiteral("Set date format"));
  auto* dateGroup = new QActionGroup(date);
  for (const TFormatItem& f : DateFormatItems()) {
    const QString name = QString::fromLatin1(f.name);
    QAction* a = AddItem(date, name, QString::fromLatin1(f.caption), [this, name] { ApplyDateFormat(name); });
    a->setCheckable(true);
    dateGroup->addAction(a);
  }
  QMenu* time = sub(setup, QStringLiteral("SetTimeFormatMenu"), QStringLiteral("Set time format"));
  auto* timeGroup = new QActionGroup(time);
  for (const TFormatItem& f : TimeFormatItems()) {
    const QString name = QString::fromLatin1(f.name);
    QAction* a = AddItem(time, name, QString::fromLatin1(f.caption), [this, name] { ApplyTimeFormat(name); });
    a->setCheckable(true);
    timeGroup->addAction(a);
  }
  QMenu* freq = sub(setup, QStringLiteral("SetFreqFormatMenu"), QStringLiteral("Set freq format"));
  auto* freqGroup = new QActionGroup(freq);
  for (const TFreqFormatItem& f : FreqFormatItems()) {
    const QString name = QString::fromLatin1(f.name);
    QAction* a = AddItem(freq, name, QString::fromLatin1(f.caption), [this, name] { ApplyFreqFormat(name); });
    a->setCheckable(true);
    freqGroup->addAction(a);
  }
  setup->addSeparator();
  AddItem(setup, QStringLiteral("Radio1Menu"), QStringLiteral("Radio1"), [this] { SelectRadioMenu(0); })->setCheckable(true);
  AddItem(setup, QStringLiteral("Radio2Menu"), QStringLiteral("Radio2"), [this] { SelectRadioMenu(1); })->setCheckable(true);
  setup->addSeparator();
  QAction* lock = AddItem(setup, QStringLiteral("LockWindowsMenu"), QStringLiteral("Lock windows"), [] {});
  lock->setCheckable(true);
  connect(lock, &QAction::toggled, this, [this](bool on) {
    if (shown_) SetLockWindows(on);
  });

  QMenu* filter = menu(QStringLiteral("FilterMenu"), QStringLiteral("Fil&ter"));
  AddItem(filter, QStringLiteral("SetFilterMenu"), QStringLiteral("Set filter"), nullptr);
  AddItem(filter, QStringLiteral("ClearFilterMenu"), QStringLiteral("Clear filter"), nullptr);

  QMenu* util = menu(QStringLiteral("UtilitesMenu"), QStringLiteral("&Utilites"));
  QAction* search = AddItem(util, QStringLiteral("SearchMenu"), QStringLiteral("Search"), [this] { ShowSearch(); });
  search->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  search->setShortcutContext(Qt::ApplicationShortcut);
  AddItem(util, QStringLiteral("SpotMachineMenu"), QStringLiteral("Spot machine"), [this] { ShowSpotMachine(); });
  AddItem(util, QStringLiteral("AwardsMenu"), QStringLiteral("Awards"), nullptr);
  QMenu* findRda = util->addMenu(QStringLiteral("Find RDA"));
  findRda->setObjectName(QStringLiteral("FindRDAMenu"));
  AddItem(findRda, QStringLiteral("FindRDAAllMenu"), QStringLiteral("For all station"),
          [this] { RunFindRda(TRdaScope::AllStations); });
  AddItem(findRda, QStringLiteral("FindRDASelectedMenu"), QStringLiteral("For selected station"),
          [this] { RunFindRda(TRdaScope::SelectedStations); });
  AddItem(util, QStringLiteral("FindOnlineMenu"), QStringLiteral("Find..."), nullptr);
  AddItem(util, QStringLiteral("GetSolarIndexMenu"), QStringLiteral("Get Solar index"), nullptr);
  AddItem(util, QStringLiteral("StartGPSMenu"), QStringLiteral("Start GPS"), [this] { StartStopGps(); });

  QMenu* windows = menu(QStringLiteral("WindowsMenu"), QStringLiteral("W&indows"));
  for (const TToolWindowRow* row : WindowsMenuRows(false))
    AddWindowItem(windows, *row, WindowsMenuCaption(*row, false));

  QMenu* programs = menu(QStringLiteral("ProgramsMenu"), QStringLiteral("&Programs"));
  // The country list editor sits beside this program; when it ends it asks for a reload.
  AddItem(programs, QStringLiteral("CountrylistEditorMenu"), QStringLiteral("Countrylist editor"), [] {
    const QString editor = QCoreApplication::applicationDirPath() + QStringLiteral("/ostrel");
    if (!QProcess::startDetached(editor, {}))
      ShowMessage(QStringLiteral("Can not start %1").arg(editor), QStringLiteral("Error"));
  });
  AddItem(programs, QStringLiteral("CalculatorMenu"), QStringLiteral("Calculator"), nullptr);
  AddItem(programs, QStringLiteral("ShowDXAtlasMenu"), QStringLiteral("Show DX Atlas"), nullptr);
  // The outside CW and RTTY programs exist on another platform only.
  for (const auto& [name, caption] : {std::pair{"UseCWTypeMenu", "Use CWType"}, std::pair{"UseTrueTTYMenu", "Use TrueTTY"}}) {
    QAction* item = AddItem(programs, QString::fromLatin1(name), QString::fromLatin1(caption), nullptr);
    item->setCheckable(true);
    item->setToolTip(QStringLiteral("Not available on this platform"));
  }
  AddItem(programs, QStringLiteral("UseFldigiMenu"), QStringLiteral("Use Fldigi"), nullptr)->setCheckable(true);

  QMenu* help = menu(QStringLiteral("HelpMenu"), QStringLiteral("&Help"));
  AddItem(help, QStringLiteral("AboutMenu"), QStringLiteral("About"), [this] { ShowAbout(); });
  AddItem(help, QStringLiteral("CheckNewVersionMenu"), QStringLiteral("Check new version"), nullptr);
  AddItem(help, QStringLiteral("TovakHelpMenu"), QStringLiteral("Tovak Help"), [this] { ShowHelp(); });
  AddItem(help, QStringLiteral("HotKeysMenu"), QStringLiteral("Hot key's"), nullptr);
  AddItem(help, QStringLiteral("WhatsNewMenu"), QStringLiteral("Whats new"), nullptr);
  AddItem(help, QStringLiteral("MessagesWindowMenu"), QStringLiteral("Messages window"), [this] {
    if (messages_) {
      messages_->show();
      messages_->raise();
    }
  });
  setMenuBar(bar);
}

void TMainForm::BuildContestMenu() {
  auto* bar = new QMenuBar(this);
  bar->setObjectName(QStringLiteral("MainMenuContest"));
  auto menu = [bar](const QString& name, const QString& caption) {
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(name);
    m->setToolTipsVisible(true);
    return m;
  };
  QMenu* file = menu(QStringLiteral("FileContestMenu"), QStringLiteral("&File"));
  AddItem(file, QStringLiteral("NewMenu"), QStringLiteral("New log"), [this] { NewLogCommand(); });
  AddItem(file, QStringLiteral("OpenMenu"), QStringLiteral("Open log"), [this] { OpenLogCommand(); });
  AddItem(file, QStringLiteral("SaveMenu"), QStringLiteral("Save as log"), [this] { SaveLogAsCommand(); });
  AddItem(file, QStringLiteral("ClearLogMenu"), QStringLiteral("Clear log"), [this] { ClearLogCommand(); });
  AddItem(file, QStringLiteral("ConvertToCabrilloMenu"), QStringLiteral("Convert to cabrillo"), nullptr);
  file->addSeparator();
  AddItem(file, QStringLiteral("ExitMenu"), QStringLiteral("Exit"), [this] {
    hide();
    close();
  });
  QMenu* config = menu(QStringLiteral("ConfigContestMenu"), QStringLiteral("&Config"));
  AddItem(config, QStringLiteral("GeneralSetupMenu"), QStringLiteral("General setup"), [this] { GeneralSetup(); });
  AddItem(config, QStringLiteral("ContestSetupMenu"), QStringLiteral("Contest setup"), nullptr);
  AddItem(config, QStringLiteral("RadioSetupMenu"), QStringLiteral("Radio setup"), [this] { RadioSetup(); });
  AddItem(config, QStringLiteral("SpotMachineMenu"), QStringLiteral("Spot machine"), [this] { ShowSpotMachine(); });
  QMenu* windows = menu(QStringLiteral("WindowsContestMenu"), QStringLiteral("W&indows"));
  // A separator parts the contest's own windows from those it shares with the general log.
  const TToolWindowRow* previous = nullptr;
  for (const TToolWindowRow* row : WindowsMenuRows(true)) {
    if (previous && InConfiguration(*previous, false) != InConfiguration(*row, false)) windows->addSeparator();
    AddWindowItem(windows, *row, WindowsMenuCaption(*row, true));
    previous = row;
  }
  QMenu* help = menu(QStringLiteral("HelpContestMenu"), QStringLiteral("&Help"));
  AddItem(help, QStringLiteral("AboutMenu"), QStringLiteral("About"), [this] { ShowAbout(); });
  AddItem(help, QStringLiteral("MessagesWindowMenu"), QStringLiteral("Messages window"), [this] {
    if (messages_) messages_->show();
  });
  setMenuBar(bar);
}

void TMainForm::BuildToolBars() {
  if (config_.contest) return;  // the contest strip comes with the contest windows
  auto bar = [this](const QString& name, const QString& title) {
    auto* b = new QToolBar(title, this);
    b->setObjectName(name);
    // Icons from the desktop's theme; a button whose icon the theme lacks shows its text.
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, b);
    return b;
  };
  auto command = [this](QToolBar* b, const QString& name, const QString& text, std::function<void()> handler) {
    auto* a = new QAction(text, b);
    a->setObjectName(name);
    if (handler) connect(a, &QAction::triggered, this, handler);
    else {
      a->setEnabled(false);
      a->setToolTip(text + QStringLiteral(": ") + kNotYet);
    }
    SetThemeIcon(a);
    b->addAction(a);
  };
  QToolBar* file = bar(QStringLiteral("FileToolBar"), QStringLiteral("File"));
  command(file, QStringLiteral("NewButton"), QStringLiteral("New"), [this] { NewLogCommand(); });
  command(file, QStringLiteral("OpenButton"), QStringLiteral("Open"), [this] { OpenLogCommand(); });
  command(file, QStringLiteral("SaveButton"), QStringLiteral("Save"), [this] { SaveLogAsCommand(); });
  QToolBar* setup = bar(QStringLiteral("SetupToolBar"), QStringLiteral("Setup"));
  command(setup, QStringLiteral("SetupButton"), QStringLiteral("Setup"), [this] { GeneralSetup(); });
  command(setup, QStringLiteral("SetFilterButton"), QStringLiteral("Set filter"), nullptr);
  command(setup, QStringLiteral("ClearFilterButton"), QStringLiteral("Clear filter"), nullptr);
  QToolBar* util = bar(QStringLiteral("UtilToolBar"), QStringLiteral("Utilities"));
  command(util, QStringLiteral("ContestButton"), QStringLiteral("Contest"), nullptr);
  command(util, QStringLiteral("AwardsButton"), QStringLiteral("Awards"), nullptr);
  QToolBar* exitBar = bar(QStringLiteral("ExitToolBar"), QStringLiteral("Exit"));
  command(exitBar, QStringLiteral("HelpButton"), QStringLiteral("Help"), [this] { ShowHelp(); });
  command(exitBar, QStringLiteral("ExitButton"), QStringLiteral("Exit"), [this] {
    hide();
    close();
  });
  // The window, program and statistic buttons make a second row.
  addToolBarBreak(Qt::TopToolBarArea);
  bar(QStringLiteral("WindowToolBar"), QStringLiteral("Windows"));
  bar(QStringLiteral("ProgramToolBar"), QStringLiteral("Programs"));
  bar(QStringLiteral("StatisticToolBar"), QStringLiteral("Statistics"));
  // The tool windows' buttons, after each bar's commands.
  for (QToolBar* b : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) AddWindowButtons(b);
  // A bar window: menus and tool bars, no empty area below them.
  resize(std::max(width(), sizeHint().width()), minimumSizeHint().height());
}

void TMainForm::AddShortcuts() {
  auto key = [this](QKeySequence sequence, std::function<void()> handler) {
    auto* shortcut = new QShortcut(sequence, this);
    shortcut->setContext(Qt::ApplicationShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, handler] {
      // Not while the program starts or closes, nor behind a modal window of its own.
      if (notReady_ || QApplication::activeModalWidget()) return;
      handler();
    });
  };
  // Ctrl+0 ... Ctrl+9 open or close a window wherever the focus is.
  for (int digit = 0; digit < 10; ++digit) {
    const TToolWindowRow* row = CtrlDigitWindow(digit);
    const QString base = row ? QString::fromLatin1(row->base) : QString();
    if (!row || !IsToolFormRegistered(base)) continue;
    key(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + digit)), [this, base] { RunWindowCommand(base); });
  }
  // The log's navigation and editing keys.
  auto log = [this]() -> TTarnDataset* {
    return DataMod() && DataMod()->LogTable.Active() ? &DataMod()->LogTable : nullptr;
  };
  key(QKeySequence(Qt::CTRL | Qt::Key_Home), [log] { if (auto* l = log()) l->First(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_End), [log] { if (auto* l = log()) l->Last(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_Left), [log] { if (auto* l = log()) l->Prior(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_Right), [log] { if (auto* l = log()) l->Next(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { FindNextCall(false); });
  key(QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { FindNextCall(true); });
  key(QKeySequence(Qt::CTRL | Qt::Key_Insert), [log] {
    if (auto* l = log()) {
      l->CheckBrowseMode();
      l->Append();
    }
  });
  key(QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { DeleteCurrentRecord(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_S), [this, log] {
    if (auto* l = log()) {
      l->CheckBrowseMode();
      DataMod()->SaveLog(true);
    }
  });
  if (config_.contest) return;  // the statistics and country commands belong to the general log
  key(QKeySequence(Qt::CTRL | Qt::Key_C), [this] { ChangeCountryOfCurrent(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_N), [this] { RecalcBands(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { RecalcPrefixes(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { RecalcCountries(true); });
  key(QKeySequence(Qt::CTRL | Qt::Key_T), [this] { RecalcStatistics(); });
  key(QKeySequence(Qt::ALT | Qt::Key_T), [this] { CutTimesToSeconds(); });
}

void TMainForm::RegisterHotKeys() {
  UnregisterHotKeys();
  for (const THotKey& key : HotKeyTable()) {
    auto* shortcut = new QShortcut(QKeySequence(key.key), this);
    shortcut->setObjectName(QStringLiteral("HotKey") + QString::fromLatin1(key.name));
    shortcut->setContext(Qt::ApplicationShortcut);
    const int id = key.id;
    connect(shortcut, &QShortcut::activated, this, [this, id] {
      if (!notReady_) PressHotKey(id);
    });
    hotKeys_.push_back(shortcut);
  }
}

void TMainForm::UnregisterHotKeys() {
  for (QShortcut* key : hotKeys_) delete key;
  hotKeys_.clear();
}

void TMainForm::PressHotKey(int id) {
  if (!mainIni_ || !HotKeyHooks.entryMode) return;
  const QString mode = HotKeyHooks.entryMode();
  const QString modeClass = BandMode() ? BandMode()->ModeClass(mode) : mode.toUpper();
  const bool digital = HotKeyHooks.digitalExists && HotKeyHooks.digitalExists();
  const THotKeyAction action = HotKeyAction(id, modeClass, digital, *mainIni_);
  switch (action.target) {
    case THotKeyTarget::CwSender:
      if (HotKeyHooks.cwSend) HotKeyHooks.cwSend(action.text);
      break;
    case THotKeyTarget::Digital:
      if (HotKeyHooks.digitalSend) HotKeyHooks.digitalSend(action.text);
      break;
    case THotKeyTarget::None:
      break;
  }
}

void TMainForm::ImportAdif() {
  if (!context_ || !mainIni_ || !context_->DataMod().LogTable.Active()) return;
  const QStringList paths = ChooseAdifImportFiles(this);
  if (paths.isEmpty()) return;
  ImportFiles(ImportEnvironment(), *mainIni_, paths, this);
}

TExportEnvironment TMainForm::ExportEnvironment() const {
  TExportEnvironment env;
  env.dataMod = &context_->DataMod();
  env.plan = &context_->BandMode();
  env.countries = context_->Countries();
  env.adif = ReadAdifSettings(*mainIni_);
  return env;
}

void TMainForm::ExportAdif() {
  if (!context_ || !mainIni_ || !context_->DataMod().LogTable.Active()) return;
  ExportLog(ExportEnvironment(), [this] { return ChooseAdifExportFile(this); }, this);
}

void TMainForm::PrintLog(TPrintKind kind) {
  if (!context_ || !mainIni_ || !context_->DataMod().LogTable.Active()) return;
  const QString design = PrintDesignPath(*mainIni_, kind);
  if (!QFileInfo::exists(design)) {
    ShowMessage(PrintDesignMissingText(design), QStringLiteral("Error!"));
    return;
  }
  // The export's options window chooses the contacts; the file is the hand-off file.
  const QString handOff = PrintHandOffPath();
  // No totals box: the preview that follows shows what was exported.
  if (!ExportLog(ExportEnvironment(), [&handOff] { return handOff; }, this, TExportTotals::Quiet)) return;
  // Every contact names its operator and station, for the designs' headings.
  QString error;
  if (!CompletePrintHandOff(handOff, PrintStationOf(*mainIni_, profileIni_.get(), context_->StationProfileName()),
                            ExportEnvironment().adif, &error)) {
    QFile::remove(handOff);
    ShowMessage(error, QStringLiteral("Error!"));
    return;
  }
  // The designer prints the file and removes it when its preview closes.
  const TProgramCall call = DesignerCall(design, handOff);
  if (!QProcess::startDetached(call.program, call.arguments)) {
    QFile::remove(handOff);
    ShowMessage(QStringLiteral("Can not start ") + call.program, QStringLiteral("Error!"));
  }
}
