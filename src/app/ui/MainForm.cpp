#include "app/ui/MainForm.h"

#include "keying/CwLink.h"
#include "common/Version.h"

#include "callsign/FlagPictures.h"
#include "callsign/FndCall.h"
#include "common/DataFolder.h"
#include "common/FormatSettings.h"
#include "common/Messages.h"
#include "common/Numbers.h"
#include "log/DataMod.h"
#include "log/LogPreload.h"
#include "log/LogSaver.h"
#include "qso/BandModeData.h"
#include "qso/HomePosition.h"
#include "qso/LogRecalc.h"
#include "qso/BandModeChoice.h"
#include "qso/ui/ChangeCountryDialog.h"
#include "qso/ui/ChooseBandModeDialog.h"
#include "qso/ui/WorkedConfirmedForm.h"
#include "qso/ui/QsoEntryForm.h"
#include "qso/QsoEntry.h"
#include "qso/StatusLooks.h"
#include "settings/ui/QtValues.h"
#include "qso/WkdStat.h"
#include "radio/Rotor.h"
#include "radio/ui/BandModeSelectForm.h"
#include "radio/ui/RotorSetupForm.h"
#include "settings/LanguageFile.h"
#include "settings/StationProfile.h"
#include "settings/TvIniFile.h"
#include "settings/WindowNames.h"
#include "app/AppFolders.h"
#include "app/CallSearch.h"
#include "app/ClusterLink.h"
#include "app/WsjtxLink.h"
#include "app/DebugLog.h"
#include "app/GeneralSetup.h"
#include "app/StartupChoices.h"
#include "app/ui/GeneralSetupForm.h"
#include "app/ui/LoadingForm.h"
#include "app/ui/LogToolForms.h"
#include "app/ui/MessagesForm.h"
#include "app/ui/ProfileForm.h"
#include "app/ui/SearchForm.h"
#include "app/ui/SelectLogTypeForm.h"
#include "app/ui/ToolForm.h"
#include "app/ui/ToolForms.h"
#include "callsign/CountryList.h"
#include "settings/ui/FormState.h"
#include "common/ui/WaitForm.h"
#include "table/TarnMask.h"
#include "settings/ui/WidgetTranslator.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QEventLoop>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QTableView>
#include <QShortcut>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <exception>
#include <future>

namespace {
const QString kMainSetup = QStringLiteral("MainSetup");
const QString kDateTime = QStringLiteral("DateTimeFormat");
// While a termination waits for the start to finish, open questions are closed this often.
constexpr int kStartupQuestionCloseMs = 100;
// How many open dialogs a termination closes before the window closes regardless.
constexpr int kDialogCloseAttempts = 20;

// Runs the event loop (painting and timers; no user input) until `done` says so, so a
// window shown while workers load keeps painting.
void WaitProcessingEvents(const std::function<bool()>& done) {
  if (done()) return;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start(5);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// A dialog or window built here speaks the program's language.
void Translate(QWidget* window) {
  if (auto language = CurrentLanguage()) TranslateWidgetTree(window, *language);
}
}  // namespace

const QStringList& TMainForm::PersistedProperties() {
  // The main window's own entries, at their places among the tool windows' menu marks.
  // "ButtonFormMenu" and "MMTTYMenu" name no item of this window and are skipped; the view
  // files keep their keys all the same.
  static const QStringList kList = PersistedPropertyList({
      {6,
       {"ButtonBar.Left", "ButtonBar.Top", "ExitToolBar.Left", "ExitToolBar.Top", "FileToolBar.Left",
        "FileToolBar.Top", "SetupToolBar.Left", "SetupToolBar.Top", "UtilToolBar.Left", "UtilToolBar.Top",
        "WindowToolBar.Left", "WindowToolBar.Top"}},
      {30, {"ButtonFormMenu.Checked"}},
      {37,
       {"LockWindowsMenu.Checked", "FreqFormatMhzMenu.Checked", "FreqFormatKhzMenu.Checked",
        "FreqFormatHzMenu.Checked", "FreqWithDotFormatMenu.Checked"}},
      {47, {"MMTTYMenu.Checked"}},
      {49, {"UseCWTypeMenu.Checked", "UseTrueTTYMenu.Checked", "UseFldigiMenu.Checked"}},
  });
  return kList;
}

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Tovak"));
  resize(900, 140);
  RegisterShellToolForms([this] { return DataMod(); },
                         [this](TGridForm* grid) {
                           connect(grid, &TGridForm::ShowSelectedOnMaps, this, [this](const QStringList& calls) {
                             std::vector<TMapMark> marks;
                             if (context_)
                               for (const QString& call : calls) {
                                 const TCountryData c = context_->Countries()->FindCountry(call);
                                 if (c.IsFound()) marks.push_back({call, c.Latitude, c.Longitude});
                               }
                             ShowSelectedOnMaps(marks);
                           });
                         });
  RegisterLogToolForms();
  RegisterRadioToolForms();
  RegisterKeyingToolForms();
  RegisterClusterToolForms();
  RegisterMapToolForms();
}

void TMainForm::RegisterLogToolForms() {
  RegisterToolForm(QStringLiteral("WorkedConfirmed"), [this](TTvIniFile* view, QWidget* owner) -> TToolForm* {
    if (!context_) return nullptr;
    const QString section = QStringLiteral("WorkedConfirmedForm");
    const TBandModeChoice choice = ReadBandModeChoice(*BandMode(), *mainIni_, section);
    auto* form = new TWorkedConfirmedToolForm(Statistics(), choice.bands, choice.modes, view, owner);
    TWorkedConfirmedForm* grid = form->Grid();
    grid->BandHeading = [this](const QString& band) { return BandMode()->StatBandKey(band); };
    grid->OnSelectBandsModes = [this, grid, section] {
      TChooseBandModeDialog dialog(ReadBandModeChoice(*BandMode(), *mainIni_, section), grid);
      if (dialog.exec() != QDialog::Accepted) return;
      const TBandModeChoice chosen = dialog.Choice();
      WriteBandModeChoice(chosen, *mainIni_, section);
      grid->SetBandsModes(chosen.bands, chosen.modes);
    };
    const bool onRecord = DataMod() && DataMod()->LogTable.Active() && !DataMod()->LogTable.IsEmpty();
    grid->SetCountry(onRecord ? DataMod()->LogTable.FieldByName(QStringLiteral("Country"))->AsString() : QString());
    return form;
  });
  RegisterToolForm(QStringLiteral("QSOEntry"), [this](TTvIniFile* view, QWidget* owner) -> TToolForm* {
    if (!context_) return nullptr;
    TStatusLooks looks;
    looks.Read(*mainIni_, FromQFont(QApplication::font()));
    auto* form = new TQsoEntryToolForm(context_->Entry(), looks, view, owner);
    connect(form->Panel(), &TQsoEntryForm::KeyForMainWindow, this, [this](int key, Qt::KeyboardModifiers mods) {
      QKeyEvent forwarded(QEvent::KeyPress, key, mods);
      QApplication::sendEvent(this, &forwarded);
    });
    connect(form->Panel(), &TQsoEntryForm::SendSpotWanted, this, &TMainForm::SendSpotFromEntry);
    connect(form->Panel(), &TQsoEntryForm::SendCwWanted, this, &TMainForm::ShowSendCw);
    connect(form->Panel(), &TQsoEntryForm::SelectBandModeWanted, form, [this, form] {
      if (!Trx()) return;
      TBandModeSelectForm dialog(*Trx(), BandMode(), viewIni_.get(), form);
      Translate(&dialog);
      dialog.exec();
    });
    return form;
  });
  RegisterToolForm(QStringLiteral("NotStandartCall"), [this](TTvIniFile* view, QWidget* owner) -> TToolForm* {
    return new TNotStandartCallToolForm(
        [this](const std::vector<TNotStandardRule>& rules, const std::function<void(int, int)>& progress) {
          if (DataMod()) ApplyNotStandardRulesToLog(*DataMod(), *CurrentCountryList(), rules, progress);
        },
        view, owner);
  });
}

TMainForm::~TMainForm() { Destroy(); }

bool TMainForm::Startup(const QStringList& parameters) {
  parameters_ = parameters;
  // 1. The data folder with its sub-folders, seeded on the first run.
  QString seedError;
  EnsureFolder(DataFolder());
  SeedDataFolder(DataFolder(), ProgramFolder(), &seedError);
  if (!seedError.isEmpty()) ShowMessage(QStringLiteral("Can not create ") + seedError, QStringLiteral("Error!"));
  // 3. The debug log.
  if (IsDebugParameter(parameters) && OpenDebugLog(DataPath(QStringLiteral("DebugLog.log"))))
    DebugLog(QStringLiteral("DebugLog open"));
  // 4.
  notReady_ = true;
  // 5. The configuration.
  if (!ChooseConfiguration()) return false;
  reload_ = false;
  SetContestConfiguration(config_.contest);

  // 6. The settings files and the menu of the configuration.
  mainIni_ = std::make_unique<TTvIniFile>(config_.main);
  viewIni_ = std::make_unique<TTvIniFile>(config_.view);
  keyerIni_ = std::make_unique<TTvIniFile>(config_.keyer);
  QString profilePath = DataPath(QStringLiteral("profile.ini"));
  if (!config_.contest)
    profilePath = NormalizeStoredPath(mainIni_->ReadString(kMainSetup, QStringLiteral("ProfilesIniFile"), profilePath));
  profileIni_ = std::make_unique<TTvIniFile>(profilePath);
  if (config_.contest) contestMacrosIni_ = std::make_unique<TTvIniFile>(config_.contestMacros);
  // The country list and the log that will open are read on workers from here on, while
  // the window is built and shown.
  std::future<std::shared_ptr<const TCountryList>> countryList =
      std::async(std::launch::async, [path = CountryListPath()] { return TCountryList::FromFile(path); });
  StartLogPreload(::ChooseLogFile(parameters, mainIni_->ReadString(kMainSetup, QStringLiteral("Log"), QString()),
                                DataFolder()));
  // A password an older installation kept in plain text leaves the file at once.
  if (MoveSettingsPasswords(*mainIni_)) mainIni_->Flush();
  if (config_.contest) BuildContestMenu();
  else BuildGeneralMenu();
  BuildToolBars();
  AddShortcuts();
  SetMainWindow(this);
  // 10. Number, date and time formats.
  ReadFormats();
  // 11. The main window's position and persisted properties.
  FormState(this, *viewIni_, TFormStateMode::Create, PersistedProperties());
  // 13. The language.
  if (LoadCurrentLanguage(*mainIni_)) {
    if (auto language = CurrentLanguage()) TranslateWidgetTree(this, *language);
  }
  // The window is complete but for its data: shown now, disabled until the data is loaded.
  if (showBeforeLoading_) {
    loadingData_ = true;
    setEnabled(false);
    show();
  }
  // 7. The loading window, until the data modules exist.
  auto loading = std::make_unique<TLoadingForm>();
  loading->SetProgress(10, QStringLiteral("Load country list"));
  loading->show();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  // 9. The country list.
  WaitProcessingEvents(
      [&countryList] { return countryList.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  if (!SetProgramCountryList(countryList.get())) {
    DropLogPreload();
    terminated_ = true;
    loadingData_ = false;
    hide();
    for (auto* ini : {mainIni_.get(), viewIni_.get(), keyerIni_.get(), profileIni_.get(), contestMacrosIni_.get()})
      if (ini) ini->SetWriteBack(false);
    return false;
  }
  // The flag pictures (a file that cannot be read was reported; the grids go without flags).
  LoadProgramFlagPictures();
  loading->SetProgress(30, QStringLiteral("Read settings"));

  // 14. The log context: the data module with its auxiliary tables, the band and mode plan,
  // the statistics and the home position, wired together.
  loading->SetProgress(50, QStringLiteral("Create Datamodule"));
  context_ = std::make_unique<TLogContext>();
  TLogContextSettings settings;
  settings.main = mainIni_.get();
  settings.view = viewIni_.get();
  settings.profiles = profileIni_.get();
  context_->Create(settings);
  context_->DataMod().Hooks.damagedLog = [this](const QString&, const QString& message) { return AskDamagedLog(message); };
  // The statistics windows follow the record's country.
  auto showCountry = [this](const QString& country) {
    if (auto* w = qobject_cast<TWorkedConfirmedToolForm*>(ToolWindow(QStringLiteral("WorkedConfirmed"))))
      w->Grid()->SetCountry(country);
  };
  connect(context_.get(), &TLogContext::RecordStatisticsChanged, this, showCountry);
  // ... and, while a call is being typed in the QSO entry, that call's country.
  connect(&context_->Entry(), &TQsoEntry::DisplayChanged, this, [this, showCountry] {
    const TQsoEntry& entry = context_->Entry();
    const QString prefix = entry.CallCountry().MainPrefix;
    if (!entry.Field(TQsoEntry::kCall).text.trimmed().isEmpty() && !prefix.isEmpty() && prefix != shownEntryCountry_) {
      shownEntryCountry_ = prefix;
      showCountry(prefix);
    } else if (entry.Field(TQsoEntry::kCall).text.trimmed().isEmpty()) {
      shownEntryCountry_.clear();
    }
  });
  connect(context_.get(), &TLogContext::CurrentCallSettled, this, [this, showCountry] {
    TTarnDataset& log = context_->DataMod().LogTable;
    if (log.Active() && !log.IsEmpty()) showCountry(log.FieldByName(QStringLiteral("Country"))->AsString());
  });
  // A rebuild of the statistics shows its progress in a wait window.
  connect(context_.get(), &TLogContext::StatisticsRebuildStarted, this,
          [this] { statisticsWait_ = std::make_unique<TWaitForm>(this); });
  connect(context_.get(), &TLogContext::StatisticsRebuildProgress, this, [this](double percent) {
    if (statisticsWait_)
      statisticsWait_->SetText(QStringLiteral("Making statistic: ") + QString::number(percent, 'f', 1) +
                               QStringLiteral("%"));
  });
  connect(context_.get(), &TLogContext::StatisticsRebuildFinished, this, [this] { statisticsWait_.reset(); });
  QString error;
  if (!context_->DataMod().OpenAuxTables(&error)) ShowMessage(error, QStringLiteral("Error!"));
  DebugLog(QStringLiteral("DataMod created"));
  // 16. The transceiver state; CAT starts for the configured type.
  loading->SetProgress(60, QStringLiteral("Create CAT"));
  CreateRadio();
  CreateCwLink();
  messages_ = new TMessagesForm(this);
  Translate(messages_);
  WireMaps();
  connect(&context_->Rotor(), &TRotor::TurnFinished, this, [this](int, bool ok, const QString& error) {
    if (!ok && messages_)
      messages_->AddMessage(QStringLiteral("Rotor: ") + error,
                            mainIni_->ReadBool(kMainSetup, QStringLiteral("ShowErrorWindow"), true));
  });
  connect(context_.get(), &TLogContext::SaveFailed, this, [this](const QString& path, const QString& message) {
    if (messages_)
      messages_->AddMessage(QStringLiteral("Can not save ") + path + QStringLiteral(": ") + message,
                            mainIni_->ReadBool(kMainSetup, QStringLiteral("ShowErrorWindow"), true));
  });
  CreateWsjtxLink();
  CreateClusterLink();

  // 17. Messages from other instances and programs arrive through the single-instance
  // channel, open since the program started.
  DebugLog(QStringLiteral("Messages was register"));
  // 18. The hot keys.
  if (mainIni_->ReadBool(QStringLiteral("HotKeys"), QStringLiteral("UseHotKeys"), false)) RegisterHotKeys();

  // 19. The loading window goes; 20-23. the log.
  loading->SetProgress(80, QStringLiteral("Load log"));
  WaitProcessingEvents([] { return LogPreloadFinished(); });
  // The loading window stays on top: it goes before the log's questions and messages can come.
  loading.reset();
  const bool logOpen = OpenStartupLog(parameters);
  DropLogPreload();  // unused when another log opened
  if (!logOpen) {
    loadingData_ = false;
    TerminateTovak(QStringLiteral("Can not open log file!"));
    return false;
  }
  // Contacts from digital-mode programs are taken once a log is open.
  ApplyWsjtxSettings();
  if (loadingData_) {
    // Everything is there: the window takes input and does what its first showing does.
    loadingData_ = false;
    setEnabled(true);
    if (!shown_ && !terminated_) {
      shown_ = true;
      FirstShow();
    }
  }
  DebugLog(QStringLiteral("Loading finished"));
  return true;
}

void TMainForm::ReloadTovak() {
  if (terminated_ || notReady_) return;
  DebugLog(QStringLiteral("Reload Tovak"));
  hide();
  if (!closed_) RunClose();
  Destroy();
  // Back to the state of a new main window: no menus, tool bars or keys of the old
  // configuration, no focus remembered.
  for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) delete bar;
  for (QShortcut* key : findChildren<QShortcut*>(Qt::FindDirectChildrenOnly)) delete key;
  delete menuBar();
  lastFocused_ = 0;
  closed_ = destroyed_ = shown_ = pendingClose_ = false;
  delete backupTimer_;
  backupTimer_ = nullptr;
  reload_ = true;
  if (!Startup(parameters_)) {
    if (!terminated_) QCoreApplication::exit(1);
    return;
  }
  show();
}

bool TMainForm::ChooseConfiguration() {
  const TConfigFiles previous = config_;
  const TStartPlan plan = PlanStart(DataFolder(), reload_, guideFirstStart_);
  config_ = ConfigFilesFor(false, QStringLiteral("Default"), DataFolder());
  // The questions before the configuration is known speak the default one's language.
  if (plan.stationSetup || plan.chooser) LoadCurrentLanguage(TTvIniFile(config_.main, false));
  // The first start asks for the station first: its call and position go to the main
  // settings file of the default configuration.
  // The guided first start ends with the windows a contact is logged in.
  openStarterWindows_ = plan.stationSetup;
  if (plan.stationSetup) {
    TTvIniFile main(config_.main);
    TGeneralSetupForm setup(&main, this);
    setup.Pages()->setCurrentIndex(0);
    if (QWidget* call = setup.Field(QStringLiteral("MainSetup/Call"))) call->setFocus();
    Translate(&setup);
    setup.FitToPages();
    setup.exec();
  }
  // A termination asked for during the station dialog asks nothing more.
  if (plan.chooser && !pendingClose_) {
    TSelectLogTypeForm chooser(DataFolder(), this);
    Translate(&chooser);
    // Escape keeps the configuration in use (the default one at start).
    if (chooser.exec() == QDialog::Accepted) config_ = chooser.Chosen();
    else if (reload_ && !previous.main.isEmpty()) config_ = previous;
  }
  // A configuration used for the first time starts from the station of the default one.
  if (plan.stationSetup && config_.main != ConfigFilesFor(false, QString(), DataFolder()).main &&
      !QFileInfo::exists(config_.main)) {
    const TTvIniFile main(ConfigFilesFor(false, QString(), DataFolder()).main, false);
    TTvIniFile chosen(config_.main);
    for (const TSetupKey& k : GeneralSetupKeys()) {
      if (QLatin1String(k.page) != QLatin1String("General")) continue;
      const QString section = QString::fromLatin1(k.section), key = QString::fromLatin1(k.key);
      const QString value = main.ReadString(section, key, QString());
      if (!value.isEmpty()) chosen.WriteString(section, key, value);
    }
  }
  return true;
}

void TMainForm::ReadFormats() {
  const QString sep = mainIni_->ReadString(kMainSetup, QStringLiteral("DecimalSeparator"), QString());
  SetDecimalSeparator(sep.isEmpty() ? QLocale::system().decimalPoint().at(0) : sep.at(0));
  const QString dateFormat = mainIni_->ReadString(kDateTime, QStringLiteral("DateFormat"), QStringLiteral("dd-MM-yyyy"));
  SetShortDateFormat(dateFormat);
  const QString timeFormat = mainIni_->ReadString(kDateTime, QStringLiteral("TimeFormat"), QStringLiteral("HH:mm"));
  SetTimeFormat(timeFormat);
  if (auto* item = findChild<QAction*>(
          mainIni_->ReadString(kDateTime, QStringLiteral("DateMenuName"), QStringLiteral("ddmmyyyy2Memu"))))
    item->setChecked(true);
  if (auto* item = findChild<QAction*>(
          mainIni_->ReadString(kDateTime, QStringLiteral("TimeMenuName"), QStringLiteral("Format12d30Menu"))))
    item->setChecked(true);
  const int mult = mainIni_->ReadInteger(kMainSetup, QStringLiteral("FreqFormatMult"), 1);
  for (const TFreqFormatItem& f : FreqFormatItems())
    if (f.multiplier == mult)
      if (auto* item = findChild<QAction*>(QString::fromLatin1(f.name))) item->setChecked(true);
}

bool TMainForm::OpenStartupLog(const QStringList& parameters) {
  const TStartupLog log =
      ChooseStartupLog(parameters, mainIni_->ReadString(kMainSetup, QStringLiteral("Log"), QString()), DataFolder());
  const QString& path = log.path;
  DebugLog(QStringLiteral("Try open logfile"));
  QString error;
  if (log.exists) {
    // The open check: a log in an older layout is converted after its questions; the
    // reason of a failure is shown by the check.
    DebugLog(OpenLogPath(path) ? QStringLiteral("Logfile opened") : QStringLiteral("Error open logfile"));
  } else {
    // The first log of a new installation is made quietly; a log that has gone is told.
    if (log.warnMissing)
      ShowMessage(QStringLiteral("Log file: ") + path + QStringLiteral(" not found!\r\nCreate new log."),
                  QStringLiteral("Warning!"), TMsgKind::Warning);
    if (path.isEmpty() || !EnsureFolder(QFileInfo(path).absolutePath()) || !DataMod()->CreateNewLog(path, &error)) {
      ShowMessage(QStringLiteral("Can not create file file: ") + path + QStringLiteral("\r\nCreate new log File!"),
                  QStringLiteral("Error!"));
    }
  }
  if (!DataMod()->LogTable.Active()) return false;
  LogFileChanged();
  return true;
}

void TMainForm::TerminateTovak(const QString& message) {
  ShowMessage(message, QStringLiteral("Error!"));
  terminated_ = true;
  // The transmitter is released whatever else is left as it is.
  if (context_ && context_->CwLink()) context_->CwLink()->Stop();
  // Nothing is saved: the settings files are not written back.
  for (auto* ini : {mainIni_.get(), viewIni_.get(), keyerIni_.get(), profileIni_.get(), contestMacrosIni_.get()})
    if (ini) ini->SetWriteBack(false);
  for (auto& w : toolWindows_)
    if (w) w->hide();
  hide();
  QCoreApplication::exit(1);
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!shown_ && !terminated_ && !loadingData_) {
    shown_ = true;
    FirstShow();
  }
}

void TMainForm::FirstShow() {
  // 1. The main window's state.
  FormState(this, *viewIni_, TFormStateMode::Show);
  // 2. The backup timer.
  QString name = mainIni_->ReadString(QStringLiteral("BackupSetup"), QStringLiteral("BackupFilename"),
                                      QStringLiteral("Backup"));
  if (name.isEmpty()) name = QStringLiteral("Backup.tvk");
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".tvk");
  backupFile_ = NormalizeStoredPath(name);
  DebugLog(QStringLiteral("Setup buckup"));
  if (mainIni_->ReadBool(QStringLiteral("BackupSetup"), QStringLiteral("TimeBackup"), false)) {
    backupTimer_ = new QTimer(this);
    const int minutes = std::max(1, mainIni_->ReadInteger(QStringLiteral("BackupSetup"), QStringLiteral("TimeofBackup"), 5));
    backupTimer_->setInterval(minutes * 60 * 1000);
    connect(backupTimer_, &QTimer::timeout, this, &TMainForm::BackupTick);
    backupTimer_->start();
  }
  // 4. The windows that were open at the last close; after the guided first start, the QSO
  // entry and the log.
  RestoreLastView();
  if (openStarterWindows_) {
    openStarterWindows_ = false;
    for (const QString base : {QStringLiteral("Grid"), QStringLiteral("QSOEntry")})
      if (IsToolFormRegistered(base) && !ToolWindow(base)) RunWindowCommand(base);
  }
  // 5. One transceiver-state notification, and the radio menu item.
  ShowRadioState();
  // The cluster sources that were on at the last close.
  if (cluster_) {
    const TTvIniFile& v = *viewIni_;
    if (v.ReadBool(QStringLiteral("SpotMachineForm"), QStringLiteral("TelnetCheckBox_Checked"), false))
      cluster_->Machine().ConnectTelnet();
    if (v.ReadBool(QStringLiteral("ClusterForm"), QStringLiteral("AutoConnectLocalhostMenu_Checked"), false))
      cluster_->Machine().ConnectLocalhost();
    if (v.ReadBool(QStringLiteral("SpotMachineForm"), QStringLiteral("WWWClusterCheckBox_Checked"), false))
      cluster_->SetWebPolling(true, v.ReadInteger(QStringLiteral("SpotMachineForm"), QStringLiteral("TimeIntervalEdit_Value"), 3));
  }
  // 6. The rotor link, and the CW link.
  context_->Rotor().ConnectRotor();
  StartCwLink();
  // 8. The focus.
  lastFocused_ = mainIni_->ReadInteger(kMainSetup, QStringLiteral("FocusForm"), 0);
  GiveFocus();
  // 9.
  notReady_ = false;
  if (auto* lock = findChild<QAction*>(QStringLiteral("LockWindowsMenu")); lock && lock->isChecked())
    SetLockWindows(true);
  if (pendingClose_) QTimer::singleShot(0, this, &TMainForm::RequestClose);
}

void TMainForm::RestoreLastView() {
  DebugLog(QStringLiteral("Try restore last view"));
  for (const QString& base : RestoreOrder(config_.contest)) {
    auto* item = findChild<QAction*>(WindowMenuName(base + QStringLiteral("Form")));
    // A window whose class is not part of this build keeps its mark for a later one.
    if (item && item->isChecked() && IsToolFormRegistered(base) && !ToolWindow(base)) RunWindowCommand(base);
  }
  DebugLog(QStringLiteral("Last view restored"));
}

void TMainForm::GiveFocus() {
  raise();
  activateWindow();
  TToolForm* target = nullptr;
  for (const auto& w : toolWindows_)
    if (w && w->isVisible() && w->FocusNumber() == lastFocused_ && lastFocused_ != 0) target = w;
  if (!target) {
    setFocus();
    return;
  }
  target->raise();
  target->activateWindow();
  if (auto* grid = qobject_cast<TGridForm*>(target)) grid->Grid()->setFocus();
  else target->setFocus();
}

TToolForm* TMainForm::ToolWindow(const QString& base) const { return toolWindows_.value(base).data(); }

void TMainForm::RunWindowCommand(const QString& base) {
  const TToolWindowRow* row = FindToolWindow(base);
  if (!row) return;
  if (base == QLatin1String("DXCCStatistic") && (!DataMod() || DataMod()->LogTable.RecordCount() == 0)) return;
  ToggleWindow(base, row->translate, row->modal, row->focusNumber);
}

int TMainForm::ToggleWindow(const QString& base, bool translate, bool modal, int focusNumber) {
  int result = 0;
  try {
    const QString formName = base + QStringLiteral("Form");
    QAction* item = findChild<QAction*>(WindowMenuName(formName));
    TToolForm* window = ToolWindow(base);
    auto display = [](TToolForm* w) {
      w->show();
      if (w->isMinimized()) w->showNormal();
      w->raise();
    };
    if (window && item && item->isChecked()) {
      if (QApplication::activeWindow() == window || window->FocusNumber() == lastFocused_) {
        window->close();
      } else {
        display(window);
        window->activateWindow();
        window->setFocus();
      }
    } else if (window) {
      if (modal) {
        window->setWindowModality(Qt::ApplicationModal);
        display(window);
      } else {
        display(window);
      }
    } else {
      window = CreateToolForm(base, viewIni_.get(), this);
      if (!window) throw std::runtime_error("no such window");
      window->SetFocusNumber(focusNumber);
      connect(window, &TToolForm::Activated, this, [this](int n) { lastFocused_ = n; });
      if (translate)
        if (auto language = CurrentLanguage()) TranslateWidgetTree(window, *language);
      if (viewIni_->SectionIndex(formName) >= 0) {
        FormState(window, *viewIni_, TFormStateMode::Create);
      } else {
        // Never opened before: below the main window, to the right of the tool windows
        // already there.
        int left = frameGeometry().left();
        for (const auto& other : toolWindows_)
          if (other && other->isVisible() && other->y() > frameGeometry().bottom())
            left = std::max(left, other->frameGeometry().right() + 8);
        // A screen too narrow for that keeps the new window inside it all the same.
        window->move(left, frameGeometry().bottom() + 8);
      }
      // A window is never placed partly off the screen, whatever its size or place was.
      if (QScreen* screen = this->screen()) FitInside(window, screen->availableGeometry());
      toolWindows_.insert(base, window);
      if (modal) window->setWindowModality(Qt::ApplicationModal);
      display(window);
    }
    // 5. Snapping to the screen edges, as the settings say now.
    if (window) window->SetSticky(mainIni_ && mainIni_->ReadBool(kMainSetup, QStringLiteral("StickyWindows"), false));
  } catch (const std::exception&) {
    ShowMessage(QStringLiteral("Can not show ") + base + QStringLiteral(" form!"), QStringLiteral("Error!"));
  }
  return result;
}

void TMainForm::RequestClose() {
  if (terminated_ || closed_) return;
  if (!shown_) {
    // The start goes on without its questions (each one still open is closed, as Escape
    // would) and the window closes as soon as it shows.
    pendingClose_ = true;
    CloseStartupQuestions();
    return;
  }
  CloseAfterDialogs(kDialogCloseAttempts);
}

void TMainForm::CloseAfterDialogs(int attemptsLeft) {
  if (terminated_ || closed_) return;
  // An open dialog is closed first (as Escape would) and its own event loop left; the
  // window closes once none is left, or after a few tries whatever a dialog does.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && attemptsLeft > 0) {
    modal->close();
    QTimer::singleShot(kStartupQuestionCloseMs, this, [this, attemptsLeft] { CloseAfterDialogs(attemptsLeft - 1); });
    return;
  }
  hide();
  close();
}

void TMainForm::CloseStartupQuestions() {
  if (shown_ || terminated_) return;
  if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  // A question that opens later in the start is closed too.
  QTimer::singleShot(kStartupQuestionCloseMs, this, &TMainForm::CloseStartupQuestions);
}

void TMainForm::HandleInstanceMessage(const QString& message) {
  if (message == QLatin1String("MyMessageToFlash")) {
    ++flashCount_;
    if (isMinimized()) showNormal();
    raise();
    // Five flashes 500 ms apart.
    QApplication::alert(this, 2500);
  } else if (message == QLatin1String("ReloadCTY_Message")) {
    if (QMessageBox::warning(this, TranslateMessage(QStringLiteral("Warning!")),
                             TranslateMessage(QStringLiteral("Reload country.dat file?")),
                             QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok)
      ReloadCountryList();
  }
}

bool TMainForm::ReloadCountryList() {
  // A list that cannot be read leaves the one in use untouched (a reload builds a new list
  // and swaps it in), so after the message the program goes on with it.
  if (!LoadProgramCountryList()) return false;
  RecalcCountries(false);
  return true;
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (!terminated_ && !closed_) RunClose();
  event->accept();
  // The tool windows are hidden, not closed, so their menu marks stay for the next start.
  for (auto& w : toolWindows_)
    if (w) w->hide();
  if (messages_) messages_->hide();
  if (search_) search_->hide();
  QCoreApplication::quit();
}

void TMainForm::RunClose() {
  closed_ = true;
  notReady_ = true;
  if (backupTimer_) backupTimer_->stop();
  if (context_) context_->Rotor().DisconnectRotor();
  StopCwLink();
  if (mainIni_ && mainIni_->ReadBool(QStringLiteral("BackupSetup"), QStringLiteral("ExitBackup"), false)) {
    BackupTick();
    TLogSaver::Instance().Wait();  // the backup must be written before the log closes
  }
  if (DataMod()) {
    DebugLog(QStringLiteral("Try close LogTable"));
    QString error;
    if (DataMod()->LogTable.Active() && !DataMod()->CloseLog(&error))
      ShowMessage(QStringLiteral("Can not save ") + DataMod()->LogPath() + QStringLiteral(": ") + error,
                  QStringLiteral("Error!"));
    DebugLog(QStringLiteral("LogTable closed"));
  }
  if (mainIni_) mainIni_->WriteInteger(kMainSetup, QStringLiteral("FocusForm"), lastFocused_);
}

void TMainForm::BackupTick() {
  if (DataMod() && DataMod()->LogTable.Active()) {
    // A backup folder that does not exist yet is made, so the first backup is not lost.
    EnsureFolder(QFileInfo(backupFile_).absolutePath());
    TLogSaver::Instance().Save(DataMod()->LogTable.Snapshot(), backupFile_, false);
  }
  WriteSettingsFiles();
}

void TMainForm::WriteSettingsFiles() {
  for (auto* ini : {mainIni_.get(), viewIni_.get(), keyerIni_.get(), profileIni_.get(), contestMacrosIni_.get()})
    if (ini && ini->WriteBack()) ini->Flush();
}

void TMainForm::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (terminated_) {
    CloseDebugLog();
    return;
  }
  if (!closed_ && DataMod()) RunClose();
  StopGps();
  for (auto it = toolWindows_.begin(); it != toolWindows_.end(); ++it) {
    if (!*it) continue;
    const QString name = (*it)->objectName();
    if (viewIni_) FormState(*it, *viewIni_, TFormStateMode::Destroy);
    delete it->data();
    DebugLog(QStringLiteral("Free ") + name);
  }
  toolWindows_.clear();
  UnregisterHotKeys();
  // The statistics and the band and mode module go before the data module; its hooks that
  // call them go first.
  // The link logs into the context's log: it goes first, with a confirm window still open.
  delete wsjtxConfirm_.data();
  wsjtxAsked_.clear();
  wsjtx_.reset();
  if (cluster_) {
    cluster_->SaveScript();
    cluster_.reset();
  }
  if (context_) {
    // The transceiver state writes the saved frequency and mode and stops CAT.
    context_->FreeTrx();
    context_->Release();
    DebugLog(QStringLiteral("Free BandModeModule"));
    context_.reset();
    DebugLog(QStringLiteral("Free DataMod"));
  }
  FreeCountryList();
  if (viewIni_) {
    FormState(this, *viewIni_, TFormStateMode::Destroy, PersistedProperties());
    DebugLog(QStringLiteral("Save properties"));
  }
  delete messages_.data();
  delete search_.data();
  WriteSettingsFiles();
  for (auto* ini : {mainIni_.get(), viewIni_.get(), keyerIni_.get(), profileIni_.get(), contestMacrosIni_.get()})
    if (ini) ini->SetWriteBack(false);  // written just now; a failure was shown once
  mainIni_.reset();
  viewIni_.reset();
  keyerIni_.reset();
  profileIni_.reset();
  contestMacrosIni_.reset();
  DebugLog(QStringLiteral("Free FreeIniFiles"));
  DebugLog(QStringLiteral("DebugLog close"));
  CloseDebugLog();
  if (MainWindow() == this) SetMainWindow(nullptr);
}

void TMainForm::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  auto* lock = findChild<QAction*>(QStringLiteral("LockWindowsMenu"));
  if (shown_ && lock && lock->isChecked() && pos() != lockedPos_)
    QTimer::singleShot(0, this, [this] { move(lockedPos_); });
}

void TMainForm::SetLockWindows(bool on) {
  if (on) {
    lockedPos_ = pos();
    setFixedSize(size());
  } else {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

void TMainForm::ApplyDateFormat(const QString& itemName) {
  for (const TFormatItem& f : DateFormatItems()) {
    if (itemName != QLatin1String(f.name)) continue;
    SetShortDateFormat(QString::fromLatin1(f.format));
    mainIni_->WriteString(kDateTime, QStringLiteral("DateFormat"), QString::fromLatin1(f.format));
    mainIni_->WriteString(kDateTime, QStringLiteral("DateSeparator"), QString::fromLatin1(f.separator));
    mainIni_->WriteString(kDateTime, QStringLiteral("DateMenuName"), itemName);
    if (auto* item = findChild<QAction*>(itemName)) item->setChecked(true);
  }
  for (QWidget* w : QApplication::topLevelWidgets()) w->update();
  for (auto& w : toolWindows_)
    if (auto* grid = qobject_cast<TGridForm*>(w.data())) grid->Grid()->viewport()->update();
}

void TMainForm::ApplyTimeFormat(const QString& itemName) {
  for (const TFormatItem& f : TimeFormatItems()) {
    if (itemName != QLatin1String(f.name)) continue;
    SetTimeFormat(QString::fromLatin1(f.format));
    mainIni_->WriteString(kDateTime, QStringLiteral("TimeFormat"), QString::fromLatin1(f.format));
    mainIni_->WriteString(kDateTime, QStringLiteral("TimeSeparator"), QString::fromLatin1(f.separator));
    mainIni_->WriteString(kDateTime, QStringLiteral("TimeMenuName"), itemName);
    if (auto* item = findChild<QAction*>(itemName)) item->setChecked(true);
  }
  for (QWidget* w : QApplication::topLevelWidgets()) w->update();
  for (auto& w : toolWindows_)
    if (auto* grid = qobject_cast<TGridForm*>(w.data())) grid->Grid()->viewport()->update();
}

void TMainForm::ApplyFreqFormat(const QString& itemName) {
  for (const TFreqFormatItem& f : FreqFormatItems()) {
    if (itemName != QLatin1String(f.name)) continue;
    mainIni_->WriteInteger(kMainSetup, QStringLiteral("FreqFormatMult"), f.multiplier);
    if (DataMod()) DataMod()->Settings.freqMultiplier = f.multiplier;
    if (context_) {
      context_->Entry().Options.freqFormatMult = f.multiplier;
      context_->Entry().RadioChanged();
    }
    if (auto* item = findChild<QAction*>(itemName)) item->setChecked(true);
  }
  for (auto& w : toolWindows_)
    if (auto* grid = qobject_cast<TGridForm*>(w.data())) grid->Grid()->viewport()->update();
}

void TMainForm::ShowAbout() {
  QMessageBox::about(this, TranslateMessage(QStringLiteral("About")),
                     QStringLiteral("<b>Tovak</b><br>") +
                         TranslateMessage(QStringLiteral("Station logbook for radio amateurs")) + QStringLiteral("<br>") +
                         TranslateMessage(QStringLiteral("Version")) + QLatin1Char(' ') + TovakVersion() +
                         QStringLiteral("<br><br>") +
                         TranslateMessage(QStringLiteral("Licence: see the licence file of the source distribution.")));
}

void TMainForm::ShowHelp() {
  const QString path = ProgramPath(QStringLiteral("Help/index.html"));
  if (!QFileInfo::exists(path)) {
    ShowMessage(QStringLiteral("Can not find help file ") + path, QStringLiteral("Error!"));
    return;
  }
  auto* help = findChild<QTextBrowser*>(QStringLiteral("HelpForm"), Qt::FindDirectChildrenOnly);
  if (!help) {
    help = new QTextBrowser(this);
    help->setObjectName(QStringLiteral("HelpForm"));
    help->setWindowFlag(Qt::Window);
    help->setWindowTitle(TranslateMessage(QStringLiteral("Tovak Help")));
    help->setOpenExternalLinks(true);
    help->resize(640, 520);
  }
  help->setSource(QUrl::fromLocalFile(path));
  help->show();
  help->raise();
  help->activateWindow();
}

void TMainForm::GeneralSetup(bool bandPage) {
  TGeneralSetupForm dialog(mainIni_.get(), this, nullptr, BandMode());
  if (bandPage) dialog.ShowBandPage();
  Translate(&dialog);
  dialog.FitToPages();
  if (dialog.exec() != QDialog::Accepted) return;
  const QString sep = mainIni_->ReadString(kMainSetup, QStringLiteral("DecimalSeparator"), QString());
  SetDecimalSeparator(sep.isEmpty() ? QLocale::system().decimalPoint().at(0) : sep.at(0));
  // New QSL rules count for the statistics after the next rebuild (Ctrl+T).
  if (context_) context_->ReadSettings();
  ReadRadioSettings();
  ApplyWsjtxSettings();
  WriteSettingsFiles();
}

void TMainForm::ChangeProfile() {
  TProfileForm dialog(profileIni_.get(), this, NewStationProfileDefaults(*mainIni_));
  Translate(&dialog);
  if (dialog.exec() != QDialog::Accepted) return;
  // The new contacts and the home position follow the profile; a position that is not
  // valid was reported.
  if (context_) context_->SelectStationProfile(CurrentStationProfile());
}

void TMainForm::RotorSetup() {
  if (!context_) return;
  RunRotorSetup(context_->Rotor(), mainIni_->ReadBool(QStringLiteral("AutoCOMList"), QStringLiteral("AutoCOM"), true),
                this, [](QDialog* dialog) { Translate(dialog); });
}

void TMainForm::ShowSearch() {
  if (!DataMod()) return;
  if (!search_) {
    search_ = new TSearchForm(&DataMod()->LogTable, this);
    Translate(search_);
  }
  search_->show();
  search_->raise();
  search_->activateWindow();
  search_->CallEdit()->setFocus();
  search_->CallEdit()->selectAll();
}

void TMainForm::RunFindRda(TRdaScope scope) {
  if (!DataMod() || !BandMode() || !DataMod()->LogTable.Active()) return;
  TFindRdaHooks hooks;
  // The walk posts many records: no save or statistics update per record, one of each at the end.
  hooks.suspendLog = [this] { DataMod()->SuspendLog(); };
  hooks.resumeLog = [this] {
    DataMod()->ResumeLog(false);  // State and County are not statistics keys
    DataMod()->SaveLog(false);
  };
  hooks.caption = [this] { return windowTitle(); };
  hooks.setCaption = [this](const QString& text) { setWindowTitle(text); };
  FindRda(*BandMode(), DataMod()->LogTable, scope, hooks);
}

// ---- key commands on the log

namespace {
// A walk's progress in a wait window: "Record № <n>".
TLogWalkProgress RecordProgress(TWaitForm& wait) {
  return [&wait](int recNo, int) { wait.SetText(QStringLiteral("Record № ") + QString::number(recNo)); };
}
}  // namespace

void TMainForm::RebuildStatistics() {
  if (context_) context_->RebuildStatistics();
}

void TMainForm::RecalcStatistics() {
  if (!DataMod() || !DataMod()->LogTable.Active()) return;
  RebuildStatistics();
  ShowMessage(QStringLiteral("Statistic table recalculate"), QStringLiteral("Done!"), TMsgKind::Information);
}

void TMainForm::RecalcCountries(bool ask) {
  if (!DataMod() || !DataMod()->LogTable.Active()) return;
  bool onlySelected = false;
  if (ask)
    onlySelected = QMessageBox::question(this, QStringLiteral("Recalc QSO data"), QStringLiteral("Only selected QSO?"),
                                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  TWaitForm wait(this);
  RecalcLogCountries(*DataMod(), *CurrentCountryList(), BandMode(), context_->HomePosition(), onlySelected,
                     RecordProgress(wait));
}

void TMainForm::RecalcPrefixes() {
  if (!DataMod() || !DataMod()->LogTable.Active()) return;
  TWaitForm wait(this);
  RecalcLogPrefixes(*DataMod(), *CurrentCountryList(), [&wait](int recNo, int count) {
    wait.SetText(QStringLiteral("Recalculate prefix: ") + QString::number(100.0 * recNo / count, 'f', 1) +
                 QStringLiteral("%"));
  });
}

void TMainForm::RecalcBands() {
  if (!DataMod() || !BandMode() || !DataMod()->LogTable.Active()) return;
  TWaitForm wait(this);
  RecalcLogBands(*DataMod(), *BandMode(), RecordProgress(wait));
}

void TMainForm::CutTimesToSeconds() {
  if (!DataMod() || !DataMod()->LogTable.Active()) return;
  TWaitForm wait(this);
  CutLogTimesToSeconds(*DataMod(), RecordProgress(wait));
}

void TMainForm::ChangeCountryOfCurrent() {
  if (!DataMod() || !DataMod()->LogTable.Active() || DataMod()->LogTable.IsEmpty()) return;
  const std::shared_ptr<const TCountryList> list = CurrentCountryList();
  TChangeCountryDialog dialog(list, ReadContactCountry(DataMod()->LogTable), this);
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    ApplyManualCountryToCurrent(*DataMod(), *list, dialog.Choice());
  } catch (const ETarnError& e) {
    ShowMessage(e.Message(), QStringLiteral("Error!"));
  }
}

void TMainForm::FindNextCall(bool forward) {
  if (!DataMod() || !DataMod()->LogTable.Active() || !search_) return;
  const QString text = search_->LastText();
  if (text.isEmpty()) return;
  TTarnDataset& log = DataMod()->LogTable;
  const TTarnMask mask(CallSearchMask(text) + QStringLiteral("*"));
  TField* call = log.FieldByName(QStringLiteral("Call"));
  const int start = log.RecNo();
  for (int recNo = start + (forward ? 1 : -1); recNo >= 1 && recNo <= log.RecordCount(); recNo += forward ? 1 : -1) {
    if (mask.Matches(log.DisplayTextAt(recNo - 1, call))) {
      log.SetRecNo(recNo);
      return;
    }
  }
  ShowMessage(QStringLiteral("Call ") + text + QStringLiteral(" not found!"), QStringLiteral("Error!"));
}

void TMainForm::DeleteCurrentRecord() {
  if (!DataMod() || !DataMod()->LogTable.Active() || DataMod()->LogTable.IsEmpty()) return;
  // The question names the contact, so the operator sees which one goes.
  TTarnDataset& log = DataMod()->LogTable;
  const auto text = [&log](const char* field) { return log.FieldByName(QString::fromLatin1(field))->AsString(); };
  QMessageBox question(QMessageBox::Question, QStringLiteral("Delete"), QStringLiteral("Are you shure?"),
                       QMessageBox::Ok | QMessageBox::Cancel, this);
  question.setObjectName(QStringLiteral("DeleteQuestion"));
  question.setInformativeText(QStringList({text("Call"), text("DateQSO"), text("TimeQSO"), text("Band"), text("Mode")})
                                  .join(QLatin1Char(' '))
                                  .simplified());
  if (question.exec() != QMessageBox::Ok) return;
  try {
    DataMod()->LogTable.Delete();
  } catch (const ETarnError& e) {
    ShowMessage(e.Message(), QStringLiteral("Error!"));
  }
}
