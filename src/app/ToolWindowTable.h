#pragma once
// The tool windows of the main window, one row each: how the window toggle opens it, its
// items in the Windows menus of the two configurations, its tool button and Ctrl+digit key,
// its place in the order the last view is restored, and where the view settings file keeps
// its menu mark. The main window builds its menus, tool bars, keys, view restore and list of
// persisted properties from these rows, so a new window is one more row.
#include <QString>
#include <QStringList>

#include <vector>

// A tool window in one configuration (general or contest).
struct TToolWindowPlace {
  int menu = 0;                    // position in the Windows menu, from 1; 0: no item there
  const char* caption = nullptr;   // the item's caption when it is not the row's
  int restore = 0;                 // position in the restore order of the last view, from 1; 0: not restored
  int mark = -1;                   // position of the menu mark among the persisted properties; -1: not kept
  const char* markName = nullptr;  // the mark's name in the view file when it is not the item's name
};

// A tool window's button on a tool bar of the general configuration.
struct TToolButtonPlace {
  const char* bar = nullptr;  // object name of the tool bar; nullptr: no button
  const char* text = nullptr;
  int position = 0;  // among the bar's window buttons, from 1; they follow its command buttons
};

struct TToolWindowRow {
  const char* base;     // the window is "<base>Form", its item "<base>Menu", its button "<base>Button"
  const char* caption;  // the Windows menu caption
  bool translate = true;
  bool modal = false;
  int focusNumber = 0;
  int ctrlDigit = -1;  // Ctrl+<digit> opens or closes it; -1: no key
  TToolWindowPlace general = {};
  TToolWindowPlace contest = {};
  TToolButtonPlace button = {};
};

// Every tool window.
const std::vector<TToolWindowRow>& ToolWindowTable();
const TToolWindowRow* FindToolWindow(const QString& base);

// Whether the window belongs to the configuration: it has an item, a restore position or a
// kept mark there.
bool InConfiguration(const TToolWindowRow& row, bool contest);
const TToolWindowPlace& PlaceIn(const TToolWindowRow& row, bool contest);
// The windows of the configuration's Windows menu, in menu order, and an item's caption.
std::vector<const TToolWindowRow*> WindowsMenuRows(bool contest);
QString WindowsMenuCaption(const TToolWindowRow& row, bool contest);
// The base names in the order their windows are opened again at the first show.
QStringList RestoreOrder(bool contest);
// The windows with a button on the tool bar `bar`, in button order.
std::vector<const TToolWindowRow*> ToolBarRows(const QString& bar);
// The window Ctrl+<digit> opens or closes; nullptr when the digit has none.
const TToolWindowRow* CtrlDigitWindow(int digit);
// The icon of a tool bar button ("NewButton", "GridButton", ...): a name of the freedesktop
// icon naming scheme, looked up in the desktop's icon theme; empty for a button without one.
QString ToolBarIconName(const QString& buttonName);

// Entries of the persisted property list that are not menu marks of tool windows, from
// position `at` on.
struct TPropertyRun {
  int at;
  QStringList names;
};
// The main window's persisted properties: "<mark>.Checked" of every kept menu mark and the
// entries of `others`, each at its position.
QStringList PersistedPropertyList(const std::vector<TPropertyRun>& others);
