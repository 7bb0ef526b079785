#pragma once
// The designer's main window ("QSL designer"): menus, tool bar, the page with its rulers'
// place taken by the status bar's position, and the tool windows.
#include "qsldesigner/QslDocument.h"
#include "qsldesigner/VelmoSettings.h"
#include "qsldesigner/ui/PageView.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QPrinter;
class QComboBox;
class QLabel;
class QSpinBox;
class TEditTextForm;
class TObjectInspectorForm;
class TPageScrollArea;
class TTvIniFile;

class TQSLDesignerForm : public QMainWindow {
  Q_OBJECT

 public:
  // `ini` is the open settings file (Velmorandi.ini); the window keeps its state there.
  explicit TQSLDesignerForm(TTvIniFile* ini, QWidget* parent = nullptr);
  ~TQSLDesignerForm() override;

  TQslDocument& Document() { return doc_; }
  TPageView* Page() const { return page_; }
  TEditTextForm* EditForm() const { return editForm_; }
  TObjectInspectorForm* Inspector() const { return inspector_; }
  QAction* Action(const QString& objectName) const;

  // File > New of `kind` (asks about unsaved changes first).
  bool NewProjectOfKind(TProjectKind kind);
  // Opens `path` (asks about unsaved changes first); the open design stays on failure.
  bool OpenProject(const QString& path);
  // Saves to `path` without a dialog.
  bool SaveProject(const QString& path);
  // Opens the text editor for figure `index`.
  void EditText(int index);
  // Prints `adifPath` with the open design: reads it into cards (showing the running
  // count), sorts them and shows the preview until it is closed. False when no design is
  // open.
  bool PrintFromAdif(const QString& adifPath, int skipLabels);
  // "Project was changed! Save?" (Yes, No, Cancel) when the design is modified; false when
  // the user's choice stops the action: Cancel, or Yes and the save did not happen.
  bool AskSave();
  // "Unknown placeholder: ..." when a figure's text holds a placeholder nothing replaces
  // (after a save, and before printing).
  void ReportUnknownPlaceholders();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolBar();
  void ProjectChanged();  // after new, open: page size, caption, enabled items
  // A new or opened design's paper for "Print setup" and "Print template" (a paper chosen
  // in "Print setup" stays until the next design).
  void UsePaperOfDesign();
  void Refresh();         // after an edit
  void SelectionChanged();
  bool SaveWithDialog();  // false when cancelled or failed
  void PrintFromAdifWithDialog();
  void OpenWithDialog();
  void ChooseColor(bool pen);
  void SetBackground();
  void AlignAll();
  void ShowFigureMenu(int index, QPoint globalPos);
  void SetTransparency(int value);
  void UndoRedo(bool undo);
  void PageSetup();
  void LabelSetup();
  void GeneralSetup();
  void ApplyToSelected(const std::function<void(TFigureObj&)>& change);

  TTvIniFile* ini_;
  TVelmoSettings settings_;
  TQslDocument doc_;
  TPageView* page_;
  TPageScrollArea* scroll_;
  TEditTextForm* editForm_;
  int editIndex_ = -1;
  TObjectInspectorForm* inspector_;
  QLabel* selectLabel_;
  QLabel* posLabel_;
  QSpinBox* lineWidth_;
  QComboBox* lineStyle_;
  QSpinBox* gridStep_;
  QComboBox* gridUnit_;
  QSpinBox* scale_;
  int transparent_ = -1;
  std::unique_ptr<QPrinter> printer_;
};
