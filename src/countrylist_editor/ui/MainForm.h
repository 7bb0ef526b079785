#pragma once
// The editor's main window ("Country editor"): the grid of the country table with the
// current country's prefix entries beside it, the File, Edit... and Help menus, and the
// keys Ctrl+Delete, Ctrl+Insert, Shift+Insert, Ctrl+C and Ctrl+R. The list is loaded
// when the window is first shown and written only by Save. When the window goes, a
// running Tovak is told to reload the list. Its texts, and those of its record and help
// windows, are in the current language (CurrentLanguage) when one is set.
#include "countrylist_editor/CountryEdits.h"
#include "table/TarnModel.h"
#include "table/TarnTable.h"

#include <QMainWindow>

#include <functional>

class QKeyEvent;
class QListWidget;
class QTableView;

namespace ostrel {

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  TTarnTable& Table() { return table_; }
  QTableView* Grid() const { return grid_; }
  QListWidget* PrefixBox() const { return prefixes_; }
  // Edits not yet saved.
  bool Unsaved() const { return unsaved_; }
  const TFlagAdifBuffer& FlagAdifBuffer() const { return buffer_; }

  // Questions put to the user; tests replace them. Confirm answers OK (true) or Cancel;
  // AskSave answers Yes (1), No (0) or Cancel (-1).
  std::function<bool(const QString& text, const QString& caption)> Confirm;
  std::function<int(const QString& text, const QString& caption)> AskSave;
  // Picks the CTY file to synchronise with; empty when cancelled.
  std::function<QString()> ChooseCtyFile;

  // Reads the list (CountryListReadPath) with the progress panel. A missing file shows
  // "File country.dat not found!" and closes the window, as does a list that cannot be read
  // whole (with its own message). False when nothing was loaded.
  bool Load();
  // Writes the list to CountryListSavePath, keeping "country.bak"; a failure is shown.
  bool Save();
  // The commands of the menus and keys.
  void EditRecord();
  void AppendRecord();
  void DeleteRecord();
  void CopyFlagAdif();
  void PasteFlagAdif();
  void RewriteNames();
  void ExpandRussia();
  void Synchronize();
  // The synchronisation with a chosen file (and its "cty.csv" companion when there is one).
  // When it replaces prefix lists, Confirm first says which and what they lose; the list as
  // it was is kept in "country.sync.bak" of the data folder before the table changes.
  bool SynchronizeWith(const QString& ctyPath);
  void ShowHelp();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildGrid();
  // Sizes and places the window inside the screen's free area.
  void FitInScreen();
  // Shows the columns in the grid's order (MainPrefix, Name, ...).
  void ArrangeColumns();
  // Runs the record window on the current record or a new one.
  void RunRecordWindow(bool append);
  void RefreshPrefixes();
  // Runs a table command, showing an engine failure instead of letting it escape.
  void Guarded(const std::function<void()>& command);
  bool HandleKey(QKeyEvent* key);

  TTarnTable table_;
  TTarnTableModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QListWidget* prefixes_ = nullptr;
  TFlagAdifBuffer buffer_;
  bool loaded_ = false;
  bool unsaved_ = false;
  bool filling_ = false;  // loading or synchronising: the table's own posts are no edits
};

}  // namespace ostrel
