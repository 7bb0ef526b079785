#pragma once
// Window state in the view settings file: position, chosen properties, check lists, and
// the form-state operation every tool window calls on create, destroy, show and close.
//
// A window's section is its object name. Properties are named "Component.Property"
// (component by object name anywhere under the window, or the window itself; property by
// Qt property name, letter case ignored, so "QSOEntryMenu.Checked" finds the action's
// "checked") and stored as "<Component>_<Property>". Supported kinds: integers (decimal),
// characters, booleans ("True"/"False") and enumerations (the identifier), flags
// ("[A,B]"), floating point ("." as decimal mark), strings, variants (their text) and
// fonts (the settings font encoding). Other kinds are skipped.
#include "settings/TvIniFile.h"

#include <QChar>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QWidget;

// Left, Top, State (0 normal, 1 minimised, 2 maximised) and, unless the window has a fixed
// size, Width and Height. A maximised or minimised window stores its normal bounds.
void SavePosition(QWidget* window, TTvIniFile& file);
// Left and Top (default 100), Width and Height (default the current size; not for a fixed
// size); a window whose left or top edge lies at or beyond 20 pixels from the right or
// bottom edge of the desktop is moved back so that it fits.
void RestorePosition(QWidget* window, const TTvIniFile& file);
// Sets the stored State (default the current one) keeping the normal bounds, so a window
// saved maximised comes back maximised and returns to its bounds when restored down.
void RestoreState(QWidget* window, const TTvIniFile& file);

void SaveProperties(QWidget* window, TTvIniFile& file, const QStringList& properties);
void RestoreProperties(QWidget* window, const TTvIniFile& file, const QStringList& properties);

// The texts of the checked items as a string-list block.
void WriteCheckList(TTvIniFile& file, const QString& section, const QString& key, const QListWidget* box);
// Checks every box item whose text equals a stored item (its first `separator` read as
// the current decimal separator).
void ReadCheckList(const TTvIniFile& file, const QString& section, const QString& key, QChar separator,
                   QListWidget* box);

// A progress receiver for block reads and writes that shows the text in `label` and lets
// the window repaint (user input waits).
TTvIniFile::TProgress LabelProgress(QLabel* label);

enum class TFormStateMode { Create, Destroy, Show, Close };

// The main window, whose menu items and tool buttons the form-state operation checks.
void SetMainWindow(QWidget* window);
QWidget* MainWindow();

// Create: restore the properties, then the position. Destroy: save the position, then the
// properties. Show: restore the state and, unless it is the main window, check the
// window's menu item and press its tool button in the main window. Close: uncheck and
// release them. A missing item or button is skipped; any failure shows
// "Error <mode> <window name>" (caption "Error!").
void FormState(QWidget* window, TTvIniFile& file, TFormStateMode mode, const QStringList& properties = {});
