/*
 * Describes every tool window in one table: base name, caption, focus number, Ctrl digit, its
 * place in the general and in the contest configuration (Windows menu position, restore position,
 * position of its mark property, optional caption and mark name) and an optional toolbar button.
 * Each other function scans the table to answer one question: a row by base name or Ctrl digit,
 * rows ordered by menu position, restore position or button position, a row's caption in a
 * configuration, and the ordered names of the properties to persist. Menu, restore and button
 * positions of 0 mean the window is not there; a mark counts from 0, and only a negative one means
 * none.
 */
#include "app/ToolWindowTable.h"

#include <QHash>

#include <algorithm>
#include <utility>

// A function-local static is built once, so the row pointers handed out by the other functions
// stay valid for the life of the program. The Ctrl digits 0 to 9 each name exactly one row:
// Digital 0, QSOEntry 1, Grid 2, QSOManuallyEntry 3, Check 4, Cluster 5, BandMap 6, Telnet 7,
// DXCCStatistic 8, CW 9. A contest place can carry its own caption, e.g. CW is "CW padle" in the
// contest Windows menu.
const std::vector<TToolWindowRow>& ToolWindowTable() {
  // The general Windows menu and most marks follow the windows' names; the view file spells
  // two marks in its own way ("BandmapMenu", "FREQMenu"), and existing files keep them so.
  static const std::vector<TToolWindowRow> kRows = {
      {.base = "Grid", .caption = "Log window", .focusNumber = 1, .ctrlDigit = 2,
       .general = {.menu = 1, .restore = 2, .mark = 4}, .button = {"WindowToolBar", "Log", 1}},
      {.base = "QSOEntry", .caption = "QSO Entry", .focusNumber = 2, .ctrlDigit = 1,
       .general = {.menu = 2, .restore = 1, .mark = 5}, .button = {"WindowToolBar", "QSO", 2}},
      {.base = "Cluster", .caption = "DX Cluster", .focusNumber = 3, .ctrlDigit = 5,
       .general = {.menu = 3, .restore = 13, .mark = 22}, .contest = {.menu = 11, .restore = 5, .mark = 55},
       .button = {"ProgramToolBar", "Cluster", 1}},
      {.base = "CW", .caption = "CW paddle", .focusNumber = 6, .ctrlDigit = 9,
       .general = {.menu = 4, .restore = 30, .mark = 24},
       .contest = {.menu = 9, .caption = "CW padle", .restore = 3, .mark = 57}, .button = {"ProgramToolBar", "CW", 3}},
      {.base = "Digital", .caption = "Digital mode window", .translate = false, .focusNumber = 7, .ctrlDigit = 0,
       .general = {.menu = 5, .restore = 15, .mark = 25},
       .contest = {.menu = 10, .caption = "Digital", .restore = 4, .mark = 58},
       .button = {"ProgramToolBar", "Digital", 4}},
      {.base = "Voice", .caption = "Voice window", .translate = false, .focusNumber = 8,
       .general = {.menu = 6, .restore = 14, .mark = 28},
       .contest = {.menu = 12, .caption = "Voice", .restore = 6, .mark = 60}, .button = {"ProgramToolBar", "Voice", 5}},
      {.base = "BandMap", .caption = "Band map", .focusNumber = 9, .ctrlDigit = 6,
       .general = {.menu = 7, .restore = 12, .mark = 26, .markName = "BandmapMenu"},
       .contest = {.menu = 7, .restore = 1, .mark = 59, .markName = "BandmapContestMenu"},
       .button = {"ProgramToolBar", "Band map", 2}},
      {.base = "Azimuth", .caption = "Azimuth map", .focusNumber = 10,
       .general = {.menu = 8, .restore = 8, .mark = 20}, .button = {"WindowToolBar", "Azimuth", 6}},
      {.base = "Map", .caption = "World map", .focusNumber = 11, .general = {.menu = 9, .restore = 9, .mark = 27},
       .button = {"WindowToolBar", "Map", 7}},
      {.base = "Check", .caption = "Previous QSOs window", .focusNumber = 12, .ctrlDigit = 4,
       .general = {.menu = 10, .restore = 7, .mark = 19}, .button = {"WindowToolBar", "Prev", 4}},
      {.base = "DXCCStatistic", .caption = "DXCC statistic", .focusNumber = 14, .ctrlDigit = 8,
       .general = {.menu = 11, .restore = 19, .mark = 0}, .button = {"StatisticToolBar", "DXCC", 1}},
      {.base = "QSOManuallyEntry", .caption = "QSO manually entry/edit", .focusNumber = 15, .ctrlDigit = 3,
       .general = {.menu = 12, .restore = 3, .mark = 31}, .button = {"WindowToolBar", "Edit", 3}},
      {.base = "EditQSLInfo", .caption = "QSL information for QSO", .focusNumber = 16,
       .general = {.menu = 13, .restore = 5, .mark = 33}},
      {.base = "Globe", .caption = "Globe map", .focusNumber = 17, .general = {.menu = 14, .restore = 10, .mark = 21}},
      {.base = "Clock", .caption = "Clock", .general = {.menu = 15, .restore = 6, .mark = 3},
       .button = {"WindowToolBar", "Clock", 9}},
      {.base = "Manager", .caption = "Manager", .translate = false, .general = {.menu = 16, .restore = 11, .mark = 18},
       .button = {"WindowToolBar", "Manager", 8}},
      {.base = "SmallDXCCStatistic", .caption = "\"Small\" DXCC statistic",
       .general = {.menu = 17, .restore = 20, .mark = 1}},
      {.base = "Button", .caption = "Button window", .translate = false,
       .general = {.menu = 18, .restore = 17, .mark = 34}, .button = {"WindowToolBar", "Buttons", 5}},
      {.base = "MyDataForQSO", .caption = "My data for QSO", .general = {.menu = 19, .restore = 4, .mark = 32}},
      {.base = "Freq", .caption = "Freq from Radio", .translate = false,
       .general = {.menu = 20, .restore = 16, .mark = 29, .markName = "FREQMenu"},
       .contest = {.menu = 13, .restore = 7, .mark = 61}, .button = {"UtilToolBar", "Freq", 1}},
      {.base = "LoTWUsers", .caption = "LoTW Users", .general = {.menu = 21, .restore = 18, .mark = 35}},
      {.base = "DXCalendar", .caption = "DX calendar (425DXN)", .general = {.menu = 22}},
      {.base = "ADXODXInfo", .caption = "Announced DX operations", .general = {.menu = 23}},
      {.base = "WorkedConfirmed", .caption = "Worked/Confirmed", .general = {.menu = 24, .restore = 21, .mark = 2},
       .button = {"StatisticToolBar", "Wkd/Cfm", 2}},
      // A tool window like the others: the log stays in reach while its rules are edited.
      {.base = "NotStandartCall", .caption = "Not standart callsign", .general = {.menu = 25}},
      {.base = "CallsQueue", .caption = "Calls queue window", .general = {.menu = 26, .restore = 22, .mark = 36}},
      {.base = "Telnet", .caption = "Telnet window", .ctrlDigit = 7, .general = {.menu = 27, .restore = 23, .mark = 23},
       .contest = {.menu = 8, .caption = "Telnet", .restore = 2, .mark = 56}},
      {.base = "StateCountyStatistic", .caption = "State and County statistic", .general = {.menu = 28}},
      {.base = "CallsTable", .caption = "Calls table", .general = {.menu = 29, .restore = 24, .mark = 42}},
      {.base = "RICTable", .caption = "RIC callbook", .general = {.menu = 30, .restore = 25, .mark = 43}},
      {.base = "QRZCallbook", .caption = "QRZ callbook", .general = {.menu = 31, .restore = 26, .mark = 44}},
      {.base = "LocatorsBase", .caption = "Locators base", .general = {.menu = 32, .restore = 28, .mark = 46}},
      {.base = "ClubsMember", .caption = "Clubs member", .general = {.menu = 33, .restore = 29, .mark = 48}},
      {.base = "Compas", .caption = "Compas window", .general = {.menu = 34, .restore = 27, .mark = 45}},
      // The online look-up windows are opened from Utilites -> "Find...", not from the
      // Windows menu.
      {.base = "QRZCOM", .caption = "QRZ.com", .general = {.restore = 31, .mark = 52}},
      {.base = "Search425", .caption = "425DXN search", .general = {.restore = 32, .mark = 53}},
      {.base = "DXSummit", .caption = "DX Summit search", .general = {.restore = 33, .mark = 54}},
      // The contest windows.
      {.base = "MultContest", .caption = "Multipliers", .contest = {.menu = 1, .restore = 8, .mark = 62}},
      {.base = "ScoreContest", .caption = "Score", .contest = {.menu = 2, .restore = 9, .mark = 63}},
      {.base = "LogContest", .caption = "Contest log", .contest = {.menu = 3, .restore = 10, .mark = 64}},
      {.base = "MasterDatContest", .caption = "Master.dat", .contest = {.menu = 4, .restore = 11, .mark = 65}},
      {.base = "InfoContest", .caption = "Information", .contest = {.menu = 5, .restore = 12, .mark = 66}},
      {.base = "HelpContest", .caption = "Help", .contest = {.menu = 6}},
  };
  return kRows;
}

// Linear scan with an exact, case-sensitive match, so "Bandmap" finds nothing while "BandMap"
// finds the band map; nullptr when no row matches.
const TToolWindowRow* FindToolWindow(const QString& base) {
  for (const TToolWindowRow& row : ToolWindowTable())
    if (base == QLatin1String(row.base)) return &row;
  return nullptr;
}

// Returns a reference into the row itself, valid as long as the table.
const TToolWindowPlace& PlaceIn(const TToolWindowRow& row, bool contest) { return contest ? row.contest : row.general; }

bool InConfiguration(const TToolWindowRow& row, bool contest) {
  const TToolWindowPlace& place = PlaceIn(row, contest);
  // A mark of 0 is a real position, so a row whose only place is mark 0 still counts as being in
  // that configuration.
  return place.menu > 0 || place.restore > 0 || place.mark >= 0;
}

namespace {
// The rows whose `key` is positive, ordered by it.
template <typename Key>
std::vector<const TToolWindowRow*> RowsBy(Key key) {
  // Rows whose key is 0 or less are left out: the online look-up windows have no menu position, so
  // they are missing from the Windows menu but still take part in the restore order.
  std::vector<const TToolWindowRow*> rows;
  for (const TToolWindowRow& row : ToolWindowTable())
    if (key(row) > 0) rows.push_back(&row);
  // A stable sort keeps table order between rows with equal keys. Example for the contest menu:
  // MultContest 1 to HelpContest 6, then BandMap 7, Telnet 8, CW 9, Digital 10, Cluster 11, Voice
  // 12, Freq 13.
  std::stable_sort(rows.begin(), rows.end(), [&key](auto* a, auto* b) { return key(*a) < key(*b); });
  return rows;
}
}  // namespace

std::vector<const TToolWindowRow*> WindowsMenuRows(bool contest) {
  return RowsBy([contest](const TToolWindowRow& row) { return PlaceIn(row, contest).menu; });
}

QString WindowsMenuCaption(const TToolWindowRow& row, bool contest) {
  const char* caption = PlaceIn(row, contest).caption;
  // The place's own caption wins; without one the row's caption is used, decoded as UTF-8.
  return QString::fromUtf8(caption ? caption : row.caption);
}

QStringList RestoreOrder(bool contest) {
  QStringList bases;
  // Example for the contest configuration: BandMap, Telnet, CW, Digital, Cluster, Voice, Freq,
  // then MultContest to InfoContest; HelpContest has no restore position and is not restored.
  for (const TToolWindowRow* row : RowsBy([contest](const TToolWindowRow& r) { return PlaceIn(r, contest).restore; }))
    bases << QString::fromLatin1(row->base);
  return bases;
}

std::vector<const TToolWindowRow*> ToolBarRows(const QString& bar) {
  return RowsBy([&bar](const TToolWindowRow& row) {
    // A row without a bar gives 0 and is dropped. Example: "WindowToolBar" gives Grid, QSOEntry,
    // QSOManuallyEntry, Check, Button, Azimuth, Map, Manager, Clock for positions 1 to 9.
    return row.button.bar && bar == QLatin1String(row.button.bar) ? row.button.position : 0;
  });
}

// The first row with the digit wins; 0 returns Digital, which comes before every later row.
const TToolWindowRow* CtrlDigitWindow(int digit) {
  for (const TToolWindowRow& row : ToolWindowTable())
    if (row.ctrlDigit == digit) return &row;
  return nullptr;
}

QStringList PersistedPropertyList(const std::vector<TPropertyRun>& others) {
  std::vector<std::pair<int, QString>> entries;
  for (const TToolWindowRow& row : ToolWindowTable()) {
    const QString base = QString::fromLatin1(row.base);
    // The item names of the two configurations (see WindowMenuName).
    const QString general = base + QStringLiteral("Menu");
    // A base that already contains "Contest" uses the same item name in both configurations, e.g.
    // "MultContestMenu" rather than "MultContestContestMenu".
    const QString contest = base.contains(QLatin1String("Contest")) ? general : base + QStringLiteral("ContestMenu");
    for (const auto& [place, item] : {std::pair{&row.general, general}, std::pair{&row.contest, contest}}) {
      // Only negative marks are skipped; DXCCStatistic's general mark 0 is kept and sorts first.
      if (place->mark < 0) continue;
      // A mark name overrides the derived name: BandMap persists "BandmapMenu.Checked" and
      // "BandmapContestMenu.Checked", and Freq persists "FREQMenu.Checked" and
      // "FreqContestMenu.Checked".
      const QString name = place->markName ? QString::fromLatin1(place->markName) : item;
      entries.emplace_back(place->mark, name + QStringLiteral(".Checked"));
    }
  }
  for (const TPropertyRun& run : others)
    for (int i = 0; i < run.names.size(); ++i) entries.emplace_back(run.at + i, run.names[i]);
  // The stable sort puts table marks before run names at an equal position, since the marks are
  // added first.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList list;
  // Only the names are returned; the positions serve as the sort order alone.
  for (const auto& entry : entries) list << entry.second;
  return list;
}

// Built once on first use; the keys are the toolbar button names, "<base>Button" for window
// buttons and one per command button.
QString ToolBarIconName(const QString& buttonName) {
  // Names from the freedesktop icon naming scheme, so every desktop theme has them.
  static const QHash<QString, QString> kIcons = {
      {QStringLiteral("NewButton"), QStringLiteral("document-new")},
      {QStringLiteral("OpenButton"), QStringLiteral("document-open")},
      {QStringLiteral("SaveButton"), QStringLiteral("document-save")},
      {QStringLiteral("SetupButton"), QStringLiteral("preferences-system")},
      {QStringLiteral("SetFilterButton"), QStringLiteral("edit-find")},
      {QStringLiteral("ClearFilterButton"), QStringLiteral("edit-clear")},
      {QStringLiteral("ContestButton"), QStringLiteral("applications-games")},
      {QStringLiteral("AwardsButton"), QStringLiteral("emblem-favorite")},
      {QStringLiteral("HelpButton"), QStringLiteral("help-contents")},
      {QStringLiteral("ExitButton"), QStringLiteral("application-exit")},
      {QStringLiteral("GridButton"), QStringLiteral("x-office-spreadsheet")},
      {QStringLiteral("QSOEntryButton"), QStringLiteral("contact-new")},
      {QStringLiteral("QSOManuallyEntryButton"), QStringLiteral("accessories-text-editor")},
      {QStringLiteral("CheckButton"), QStringLiteral("document-open-recent")},
      {QStringLiteral("ButtonButton"), QStringLiteral("go-next")},
      {QStringLiteral("AzimuthButton"), QStringLiteral("go-jump")},
      {QStringLiteral("MapButton"), QStringLiteral("applications-internet")},
      {QStringLiteral("ManagerButton"), QStringLiteral("system-users")},
      {QStringLiteral("ClockButton"), QStringLiteral("preferences-system-time")},
      {QStringLiteral("ClusterButton"), QStringLiteral("network-workgroup")},
      {QStringLiteral("BandMapButton"), QStringLiteral("view-sort-ascending")},
      {QStringLiteral("CWButton"), QStringLiteral("input-keyboard")},
      {QStringLiteral("DigitalButton"), QStringLiteral("utilities-terminal")},
      {QStringLiteral("VoiceButton"), QStringLiteral("audio-input-microphone")},
      {QStringLiteral("DXCCStatisticButton"), QStringLiteral("applications-office")},
      {QStringLiteral("WorkedConfirmedButton"), QStringLiteral("emblem-default")},
      {QStringLiteral("FreqButton"), QStringLiteral("network-wireless")},
  };
  // A button name not in the table gets an empty name.
  return kIcons.value(buttonName);
}
