#pragma once
// The main window of the logging program: start-up, menus and tool bars, the window toggle
// that opens and closes every tool window, and the orderly close that saves the log and
// writes every settings file.
#include "app/LogContext.h"
#include "app/PrintHandOff.h"
#include "exchange/LogExport.h"
#include "exchange/LogImport.h"
#include "exchange/WsjtxContact.h"
#include "app/StartupChoices.h"
#include "app/ToolWindowTable.h"
#include "qso/FindRda.h"
#include "maps/Gps.h"
#include "maps/ui/MapRenderer.h"

#include <QDialog>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QShortcut;
class QMenu;
class QTimer;
class QToolBar;
#include "app/ui/MessagesForm.h"
#include "app/ui/SearchForm.h"
class TToolForm;
class TTvIniFile;
class TTarnTable;
class TTrxData;

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // The start-up steps; false when the program must end (country list missing, no log).
  bool Startup(const QStringList& parameters);
  // Frees the tool windows and the data module, saves the view and writes every settings
  // file. Runs once; does nothing after TerminateTovak.
  void Destroy();
  // Shows `message` (caption "Error!") and ends without saving anything.
  void TerminateTovak(const QString& message);
  // "Reload Tovak": closes and frees everything as at exit, then runs the whole start-up
  // again in this window (the configuration chooser is shown this time) and shows it.
  void ReloadTovak();
  bool Terminated() const { return terminated_; }

  // Opens, brings forward or closes the tool window `base`; the modal result when modal.
  int ToggleWindow(const QString& base, bool translate, bool modal, int focusNumber);
  // Opens `base` through its menu command.
  void RunWindowCommand(const QString& base);
  TToolForm* ToolWindow(const QString& base) const;
  int LastFocused() const { return lastFocused_; }

  // Closes as the Exit command does (termination signals). During start-up the close waits
  // for the first show; an open message box is dismissed so that start-up can finish.
  void RequestClose();

  // A message from another instance ("MyMessageToFlash", "ReloadCTY_Message").
  void HandleInstanceMessage(const QString& message);
  int FlashCount() const { return flashCount_; }

  TTvIniFile* MainIni() const { return mainIni_.get(); }
  TTvIniFile* ViewIni() const { return viewIni_.get(); }
  // The log context of the running configuration; null before start-up and after Destroy.
  TLogContext* Context() const { return context_.get(); }
  TDataMod* DataMod() const { return context_ ? &context_->DataMod() : nullptr; }
  TMessagesForm* MessagesWindow() const { return messages_; }
  const TConfigFiles& Config() const { return config_; }
  // The program turns this on before Startup: the first start in a data folder then asks
  // for the station (General setup) and the configuration (the chooser). Off, a fresh data
  // folder starts straight into the default configuration.
  void SetGuideFirstStart(bool on) { guideFirstStart_ = on; }
  // The program turns this on before Startup: the main window appears, disabled, as soon as
  // its menus and layout are there, and the country list, the data modules and the log load
  // behind the loading window; the window takes input once they are all there. Off (the
  // tests), Startup shows nothing and the caller shows the window.
  void SetShowBeforeLoading(bool on) { showBeforeLoading_ = on; }

  // The component properties kept in the view settings file: the tool windows' menu marks
  // and the main window's own entries.
  static const QStringList& PersistedProperties();

  // The main settings file's date and time choices, applied to the program.
  void ApplyDateFormat(const QString& itemName);
  void ApplyTimeFormat(const QString& itemName);
  void ApplyFreqFormat(const QString& itemName);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Closes the start's open question, and the next ones, until the window shows.
  void CloseStartupQuestions();
  // Closes the open dialogs one after the other, then the window (a termination signal).
  void CloseAfterDialogs(int attemptsLeft);
  void BuildGeneralMenu();
  void BuildContestMenu();
  void BuildToolBars();
  QAction* AddItem(QMenu* menu, const QString& name, const QString& caption, std::function<void()> handler);
  QAction* AddWindowItem(QMenu* menu, const TToolWindowRow& row, const QString& caption);
  // The buttons of the tool windows that the table puts on `bar`.
  void AddWindowButtons(QToolBar* bar);
  void AddShortcuts();
  void ReadFormats();
  bool OpenStartupLog(const QStringList& parameters);
  bool ChooseConfiguration();
  void FirstShow();
  void RestoreLastView();
  void GiveFocus();
  void RunClose();
  void SetLockWindows(bool on);
  void BackupTick();
  void WriteSettingsFiles();
  void ShowAbout();
  // "Tovak Help": the help pages of the program folder (Help/index.html) in a window.
  void ShowHelp();
  // "General setup", opened on the band page when `bandPage` is set.
  void GeneralSetup(bool bandPage = false);
  void ChangeProfile();
  // "Rotor setup": the dialog, then the rotor connected as it says.
  void RotorSetup();
  // Utilites -> Find RDA: fills State and County of Russian contacts from the RDA list.
  void RunFindRda(TRdaScope scope);
  void RegisterLogToolForms();
  // The radio (MainRadio.cpp): the frequency window, the transceiver state at start-up and
  // after General setup, its first notification, "Radio setup" and Radio1/Radio2.
  void RegisterRadioToolForms();
  void CreateRadio();
  void ReadRadioSettings();
  void ShowRadioState();
  void CheckRadioMenu(int n);
  void SelectRadioMenu(int n);
  void RadioSetup();
  // The CW keyer (MainKeying.cpp): the CW window, the CW link's start and stop, the F-keys
  // by mode type, "Send CW" (Ctrl+K) and the CW hot keys.
  void RegisterKeyingToolForms();
  void CreateCwLink();
  void StartCwLink();
  void StopCwLink();
 public:
  // F1..F12 and Esc of any window: to the keyer of the current mode type. True when a
  // keyer took the key.
  bool FunctionKey(int key, Qt::KeyboardModifiers modifiers);
  // The "Send CW" window.
  void ShowSendCw();
 private:
  // The log file commands (MainLogFile.cpp): New, Open, Save as, Clear log, the import of
  // Tovak log files, "Change operator", and what follows a change of the log's file.
  QString ChooseLogFile(const QString& title, bool save);
  TImportEnvironment ImportEnvironment() const;
  void LogFileChanged();
  void NewLogCommand();
  void OpenLogCommand();
  // The open check on `path` with its questions (the conversion of an old layout); true
  // when a log is open afterwards.
  bool OpenLogPath(const QString& path);
  // The question about a damaged log file (see TLogHooks::damagedLog).
  TDamagedLogAnswer AskDamagedLog(const QString& message);
  void SaveLogAsCommand();
  void ClearLogCommand();
  void ImportTovakCommand();
  void ChangeOperator();
  // Import -> and Export -> "ADIF format (*.adi)": the file dialog and the run.
  void ImportAdif();
  void ExportAdif();
  // File > Print > Log or QSL: the chosen contacts to the hand-off file, then the designer.
  void PrintLog(TPrintKind kind);
  TExportEnvironment ExportEnvironment() const;
  // The link to digital-mode programs (MainWsjtx.cpp).
  void CreateWsjtxLink();
  // The DX cluster: the link, its windows, the solar numbers in the caption (MainCluster.cpp).
  void CreateClusterLink();
  void RegisterClusterToolForms();
  void ApplyWsjtxSettings();
  void AskNextWsjtxContact();
  // The map windows, the GPS receiver and the compass (MainMaps.cpp).
  void RegisterMapToolForms();
  void WireMaps();
  std::shared_ptr<const TWorldOutlines> WorldOutlines();
  void ShowOnMaps(const QString& call, double latitude, double longitude);
  void ShowSpotsOnMaps();
  // The cluster's "Show spots on maps": every open map window turns its spot marks on.
  void MarkSpotsOnOpenMaps();
  void FollowHomeOnMaps();
  void GpsSetup();
  void GpsValidFix();
  void GpsError(const QString& text);
  void GpsConnectionLost();
 public:
  class TWsjtxLink* WsjtxLink() const { return wsjtx_.get(); }
  // "Start GPS" / "Stop GPS".
  void StartStopGps();
  void StopGps();
  TGPS* Gps() const { return gps_.get(); }
  // The marks of the log window's selected contacts on every map window.
  void ShowSelectedOnMaps(const std::vector<TMapMark>& marks);
  class TClusterLink* ClusterLink() const { return cluster_.get(); }
  // The spot machine's window (made once, hidden until asked for); `soundPage` >= 0 opens
  // that sound alert page.
  QWidget* ShowSpotMachine(int soundPage = -1);
  // The send-spot dialog to the node, prefilled with the entry's call and the radio's
  // frequency (Ctrl+D in the QSO entry).
  void SendSpotFromEntry();
  QDialog* WsjtxConfirmWindow() const { return wsjtxConfirm_; }
  // Opens the search window (Ctrl+F).
  void ShowSearch();

  // The main window's key commands on the log.
  // Ctrl+Q: the country data of the log recalculated (all records, or only the marked ones
  // when `ask` is set and the operator says so).
  void RecalcCountries(bool ask);
  // Ctrl+P: every record's prefix from its call.
  void RecalcPrefixes();
  // Ctrl+C: the manual country change of the current record.
  void ChangeCountryOfCurrent();
  // Ctrl+T: the worked/confirmed statistics rebuilt, then "Statistic table recalculate".
  void RecalcStatistics();
  // Ctrl+N: every record's Band from its frequency.
  void RecalcBands();
  // Alt+T: every record's time cut to whole seconds.
  void CutTimesToSeconds();
  // Ctrl+Up / Ctrl+Down: the previous or next record matching the search window's text.
  void FindNextCall(bool forward);
  // Ctrl+Delete: deletes the current record after asking.
  void DeleteCurrentRecord();
  // The statistics rebuilt from the whole log with the "Making statistic: " wait window.
  void RebuildStatistics();
  // Reloads the country list ("ReloadCTY_Message") and recalculates the whole log. False
  // when the list could not be read ("Can not find country.dat!"; the list in use stays).
  bool ReloadCountryList();
  TWkdStat* Statistics() const { return context_ ? &context_->Statistics() : nullptr; }
  TBandModeDataModule* BandMode() const { return context_ ? &context_->BandMode() : nullptr; }
  TSearchForm* SearchWindow() const { return search_; }
  // The transceiver state; null before start-up and after Destroy.
  TTrxData* Trx() const;

  // Where the hot keys' texts go: the mode shown in the QSO entry window, the CW window's
  // sender (which creates that window first) and the digital window. The windows that own
  // them set these; while one is unset its part sends nothing.
  struct THotKeyHooks {
    std::function<QString()> entryMode;
    std::function<void(const QString&)> cwSend;
    std::function<bool()> digitalExists;
    std::function<void(const QString&)> digitalSend;
  } HotKeyHooks;
  // A hot key pressed: its [HotKeys] text handed to the keyer of the current mode class.
  void PressHotKey(int id);
  bool HotKeysRegistered() const { return !hotKeys_.empty(); }

 private:
  void RegisterHotKeys();
  void UnregisterHotKeys();

  QStringList parameters_;
  TConfigFiles config_;
  std::unique_ptr<TTvIniFile> mainIni_, viewIni_, keyerIni_, profileIni_, contestMacrosIni_;
  std::unique_ptr<TLogContext> context_;
  std::unique_ptr<class TWsjtxLink> wsjtx_;
  std::unique_ptr<class TClusterLink> cluster_;
  std::deque<TWsjtxContact> wsjtxAsked_;  // contacts waiting for the confirm window
  QPointer<QDialog> wsjtxConfirm_;
  // The wait window of a statistics rebuild, while one runs.
  std::unique_ptr<class TWaitForm> statisticsWait_;
  QMap<QString, QPointer<TToolForm>> toolWindows_;
  QPointer<TMessagesForm> messages_;
  QPointer<TSearchForm> search_;
  QPointer<QWidget> spotMachine_;
  QTimer* backupTimer_ = nullptr;
  QString backupFile_;
  int lastFocused_ = 0;
  int flashCount_ = 0;
  bool notReady_ = true;
  bool shown_ = false;
  bool showBeforeLoading_ = false;
  bool loadingData_ = false;  // shown early, the data still loading: FirstShow waits
  bool closed_ = false;
  bool destroyed_ = false;
  bool terminated_ = false;
  bool reload_ = false;
  bool guideFirstStart_ = false;
  bool pendingClose_ = false;
  bool openStarterWindows_ = false;
  QString shownEntryCountry_;  // the typed call's country the statistics window shows  // the guided first start opens the entry and the log
  QPoint lockedPos_;
  std::vector<QShortcut*> hotKeys_;
  std::shared_ptr<const TWorldOutlines> worldOutlines_;
  std::unique_ptr<TGPS> gps_;
  class TToneAlarm* alarm_ = nullptr;
  QString lastGpsError_;
  qint64 lastGpsErrorAt_ = 0;
  std::vector<TMapMark> selectedOnMaps_;
};
