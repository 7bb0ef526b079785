#pragma once
// TQsoEntry: the rules of the QSO entry, without widgets.
//
// The entry holds the texts of its field edits, each bound to a log field by the field's
// number, and the displays around them (country, heading, zones, sun, frequency, band, mode,
// status, caption). A key press goes in and a list of actions comes out for the window to
// carry out (move the focus, open the call list, close); texts the entry changes itself are
// announced by FieldsChanged. The window, tovak-cli, the tests and the benchmarks all drive
// the same object, so the window only shows it.
//
// The radio, the rotor and the windows built elsewhere (maps, calls queue, digital window,
// online look-ups) are reached through the std::function members of TEntryRadio and
// TEntryHooks; one that is not set leaves its step out.
#include "callsign/CountryList.h"
#include "qso/EntryFields.h"
#include "qso/EntryKeys.h"
#include "qso/EntryStation.h"
#include "qso/HomePosition.h"
#include "qso/WkdStat.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TBandModeDataModule;
class TDataMod;
class TTvIniFile;

// What the entry reads from the transceiver and tells it.
struct TEntryRadio {
  std::function<std::uint32_t()> frequency;  // Hz, as the logger shows it
  std::function<QString()> modeName;
  std::function<bool()> split;
  std::function<std::uint32_t()> txFrequency;  // Hz
  std::function<bool()> transmitting;
  std::function<bool(std::int64_t hz)> setFrequency;
  std::function<void(const QString& mode)> setMode;
};

// A radio that is only its state (no CAT): what "Select band and mode" sets. tovak-cli and
// the tests use it; the logging program follows its transceiver state instead.
struct TEntryRadioState {
  std::uint32_t hz = 14000000;
  QString mode = QStringLiteral("CW");
  bool split = false;
  std::uint32_t txHz = 0;
  bool tx = false;
};
TEntryRadio StateRadio(TEntryRadioState* state);

// A callbook's answer for a call.
struct TCallbookEntry {
  QString name, qth, email;
};

// Windows and services other parts of the program provide.
struct TEntryHooks {
  std::function<bool()> rotorConnected;
  std::function<void(double azimuth)> turnRotor;
  // The map windows: the call and the station's position; the statistics windows: the main
  // prefix of the call.
  std::function<void(const QString& call, double latitude, double longitude)> showOnMaps;
  std::function<void(const QString& mainPrefix)> showCountryStatistics;
  // The calls queue: takes its first call out (empty when none).
  std::function<QString()> takeQueuedCall;
  // The digital-mode window and fldigi get the name and QTH the look-up found.
  std::function<void(const QString& name, const QString& qth)> nameQthFound;
  // The RIC callbook table (with [CallBook] InsertDataFormRICCallbook).
  std::function<std::optional<TCallbookEntry>(const QString& call)> ricCallbook;
  // The call-sign database page (with [CallBook] InsertDataFormQRZCOM): started in the
  // background.
  std::function<void(const QString& call)> onlineLookup;
  // The online logbook's automatic upload of the contact just saved.
  std::function<void()> uploadSaved;
  // The IOTA table's description of a reference (empty when none): the hint of the IOTA
  // fields.
  std::function<QString(const QString& reference)> iotaDescription;
  // A key from the call list other than Enter: the log window's cursor goes to the first
  // contact with this call.
  std::function<void(const QString& call)> showCallInLog;
  // A call that cannot be a call sign ("123") is saved only when this answers true; without
  // it (no window) the contact is saved as it is.
  std::function<bool(const QString& call)> confirmOddCall;
};

// The entry's options: the nine of the popup menu and what the main settings say.
struct TQsoEntryOptions {
  bool onTop = false;
  bool moreFields1 = false;
  bool moreFields2 = false;
  bool nextCall = false;
  bool bottomPanel = true;
  bool dropDownCall = true;
  bool clearOnClick = false;
  bool enterSavesQso = false;
  bool autoClearCall = false;
  // Main settings.
  int freqFormatMult = 1;    // [MainSetup] FreqFormatMult
  bool useTimeZone = true;   // [TimeSetup] UseTimeZone
  double utcHours = 0;       // [TimeSetup] UTC
  bool switchToRussian = false;  // [Language] SwitchToRussian
  bool qthUpperLetter = true;    // [Language] QTHUpperLetter
  bool ricCallbook = false;      // [CallBook] InsertDataFormRICCallbook
  bool onlineLookup = false;     // [CallBook] InsertDataFormQRZCOM
  bool autoUpload = false;       // the online logbook's automatic upload
  QString spotSuffix = QStringLiteral("SKM");  // [LocalhostSetup] SpotSuffix
};
// The main-settings part of the options.
void ReadEntryMainOptions(const TTvIniFile& main, TQsoEntryOptions* options);
// The nine options names as the view settings keep them ("OntopMenu.Checked", ...), in the
// order of TQsoEntryOptions.
const QStringList& EntryOptionKeys();
bool* EntryOption(TQsoEntryOptions& options, int index);

// What the window does after a key.
enum class TEntryAction {
  NextField,
  PreviousField,
  FocusCall,         // caret at the end
  FocusNextCall,     // caret at the end
  FocusCallList,
  CloseWindow,
  FocusCallsQueue,
  SendSpotDialog,
  SendCwDialog,
  AreaStatistics,
  ToMainWindow,      // the main window's key handling (function keys, macros)
};

struct TEntryKeyResult {
  bool consumed = false;  // the edit must not see the key
  QString insert;         // text to type at the caret
  std::vector<TEntryAction> actions;
};

// A list a double click in a field opens: the state list, the county list or the contest
// identifiers. The chosen row's code goes into the field.
struct TEntryChoiceList {
  QString title;
  std::vector<std::pair<QString, QString>> rows;  // code, description
  QString current;                                // the field's text: the row to start on
};

// How a field bound to a log field behaves.
struct TFieldBehaviour {
  bool upper = false;
  TKeyMapping mapping = TKeyMapping::None;
  bool selectOnEntry = false;
  bool capitalise = false;      // first letter upper-cased on every change
  bool keyboardSwitch = false;  // name-type field
  int maxLength = 0;            // 0: the log field's size
};
TFieldBehaviour BehaviourOfField(int tag, bool qthUpperLetter);
// The log field of a number ("Name" for 103), empty for none; and the other way round.
QString LogFieldName(int tag);
int LogFieldNumber(const QString& name);

class TQsoEntry : public QObject {
  Q_OBJECT

 public:
  // The log, its band and mode plan, the statistics and the home position; none is owned.
  TQsoEntry(TDataMod& dataMod, const TBandModeDataModule& plan, std::function<TStatusContext()> status,
            std::function<std::optional<THomePosition>()> home, QObject* parent = nullptr);
  ~TQsoEntry() override;

  TEntryRadio Radio;
  TEntryHooks Hooks;
  TQsoEntryOptions Options;
  // The wall clock (local time); the time base turns it into UTC at every use.
  std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };
  // Milliseconds of a steady clock, for the half-second look-up (tests set their own).
  std::function<qint64()> Ticks;

  // --- fields
  static constexpr int kCall = 0;
  static constexpr int kNextCall = 1;
  int FieldCount() const { return int(fields_.size()); }
  const TEntryField& Field(int index) const { return fields_[size_t(index)]; }
  // The hint of a field: for IOTA and MyIOTA the description of a valid reference found
  // in the IOTA table; otherwise empty.
  QString FieldHint(int index) const;
  int IndexOfComponent(const QString& component) const;
  bool FieldVisible(int index) const;
  // The visible edit bound to a log field, or -1.
  int FieldEdit(const QString& logField) const;
  QString FieldText(const QString& logField) const;
  void SetFieldText(const QString& logField, const QString& text);
  // The operator changed an edit's text: upper case, capital and length are applied and the
  // edit's change reaction runs. Returns the text as the edit must show it.
  QString SetText(int index, const QString& text);
  TFieldBehaviour Behaviour(int index) const;

  // Re-binds an edit (numbers above 100 only) and gives its label a caption; the edit's
  // reactions follow the new field at once (its text is brought to the field's case and
  // length).
  bool Bind(int index, int tag, const QString& caption);
  void SetTabOrder(int index, int order, bool stop);
  // After a change of the visible fields: "QSO Entry:\nField <name> is dupe!" (caption
  // "Warning!") for each log field two visible edits share. Returns the names.
  QStringList CheckDupes();
  // The log fields above 100 an edit may be bound to: those no visible edit uses, and its own.
  QStringList FreeFields(int index) const;
  // Whether each edit is shown, in field order.
  std::vector<bool> Visibility() const;
  // [QSO_Entry] of the view settings: "_Tag", "_Caption", "_TabOrder", "_TabStop".
  void ReadLayout(const TTvIniFile& view);
  void WriteLayout(TTvIniFile& view) const;

  // --- keys
  TEntryKeyResult KeyPress(int index, const TEntryKey& key);
  // The focus entered or left an edit: the keyboard switch of name fields, the IOTA check.
  void FieldEntered(int index);
  void FieldLeft(int index);
  // Double click in an edit: fills it from earlier contacts with this call.
  void DoubleClick(int index);
  // The list a double click in edit `index` opens instead: for State the primary areas of
  // the call's country ("States/Oblast/etc."), for County the secondary areas of that
  // country and the entered state ("County/RDA/etc."), for ContestName the contest
  // identifiers ("ContestID"; a missing file gives "File ContestID.dat not found!" and an
  // empty list). Rows ordered by code. Nullopt for other fields.
  std::optional<TEntryChoiceList> ChoiceList(int index);
  // The contest identifier file (when empty: "DATA/ContestID.dat" of the data folder, else
  // the one the program ships).
  QString ContestIdFile;

  // --- displays
  const TStationTexts& Station() const { return station_; }
  // The country the call being typed resolves to (empty main prefix when none).
  const TCountryData& CallCountry() const { return country_; }
  int Status() const { return status_; }
  QString FreqText() const { return freqText_; }
  QString BandText() const { return bandText_; }
  QString ModeText() const { return modeText_; }
  // "QSO Entry (<UTC date> <time>)", or "Edit mode!".
  QString Caption() const;
  QDateTime UtcNow() const;

  // --- the call list
  bool CallListOpen() const { return listOpen_; }
  const QStringList& CallList() const { return callList_; }
  void OpenCallList();
  void CloseCallList();
  // Enter or a click in the list: the call with its name, QTH and via.
  void TakeFromCallList(const QString& call);
  // Any other key in the list.
  void CallListKey(const QString& call);

  // --- operations
  // The half-second look-up when it is due (the window's timer calls it every 500 ms).
  void CheckLookup();
  // The look-up now: log, calls cache, callbooks, locators table.
  void RunLookup();
  bool LookupPending() const { return callChanged_; }

  // Ctrl+Enter and the save button: SaveQSO, then outside edit mode ClearFields, the next
  // queued call and the online upload. False when nothing was saved.
  bool SaveCommand();
  // The checks, and the contact appended (or the record edited in edit mode) and posted.
  bool SaveQSO();
  void ClearFields();

  bool EditMode() const { return editMode_; }
  // Ctrl+Q: into edit mode on the last record, then the previous one; Ctrl+A: the next.
  void EditPrevious();
  void EditNext();
  void LeaveEditMode();

  // The transceiver changed (or the frequency format did).
  void RadioChanged();
  std::int64_t EntryFrequency() const { return entryHz_; }

  // A spot from the cluster or the band map: `call` as spotted, `comment` its text, `tune`
  // whether the radio goes to it, `khz` its frequency; with `ctrlHeld` only the radio and
  // rotor are set.
  void TakeSpot(const QString& call, const QString& comment, bool tune, double khz, bool ctrlHeld = false);

  // The option switches changed (shown fields, next call).
  void OptionsChanged();

 signals:
  // Texts of edits changed (not by the operator's typing).
  void FieldsChanged();
  // Country, heading, zones, sun, status, frequency, band, mode or caption changed.
  void DisplayChanged();
  void EditModeChanged(bool on);
  void CallListChanged();
  void FocusCallWanted();
  // A name-type field wants the Russian layout (true) or the US English one (false).
  void KeyboardLayoutWanted(bool russian);

 private:
  void CallChanged();
  void ShowStation();
  void UpdateStatus();
  void LoadRecord();
  TEntryKeyResult MoveOn();
  bool CheckAreas(const QString& mainPrefix);
  QString CurrentOperator() const;
  QString DisplayBand() const;

  TDataMod& dataMod_;
  const TBandModeDataModule& plan_;
  std::function<TStatusContext()> statusContext_;
  std::function<std::optional<THomePosition>()> home_;
  std::vector<TEntryField> fields_;

  TCountryData country_;
  TStationTexts station_;
  int status_ = wsError;
  QString freqText_, bandText_, modeText_;

  bool editMode_ = false;
  // The record's own band, frequency and mode in edit mode, and the radio's when it was
  // loaded: a save keeps the record's unless the radio moved since.
  double recordMhz_ = 0;
  QString recordBand_, recordMode_;
  std::uint32_t radioHzAtLoad_ = 0;
  QString radioModeAtLoad_;

  bool viaFromSpot_ = false;
  bool callChanged_ = false;
  qint64 changeTicks_ = 0;
  bool listMayOpen_ = true;
  bool listOpen_ = false;
  QStringList callList_;
  std::int64_t entryHz_ = 0;
  bool russianWanted_ = false;
};
