#pragma once
// The import window: one file of an import run at a time. It shows the file, the import
// choices, the counters and the new countries; "Go!" runs the read routine the run gives it.
//
// Abort while reading: the read runs inside this window's modal loop, and the routine lets
// the event loop turn between blocks with user input allowed. Input can then only reach
// this window (it is modal), and every control here but the cancel button is disabled for
// the read, so the only thing a click can do is set the abort mark the routine tests.
// Closing the window (Escape, the title bar) during the read counts as Abort as well.
#include "exchange/LogImport.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QFontMetrics;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TTvIniFile;

// How the import window closed: QDialog::Rejected, QDialog::Accepted or Abort.
enum TConvertResult { ConvertCancel = 0, ConvertOk = 1, ConvertAbort = 2 };

// `prefix` + `path`, or `prefix` + ".." + the end of `path` when the whole does not fit into
// `width` pixels of `metrics` (at least one character of the path is kept).
QString ShortenCaptionLeft(const QString& prefix, const QString& path, const QFontMetrics& metrics, int width);

class TConvertFromForm : public QDialog {
  Q_OBJECT

 public:
  // The check boxes start from [MainSetup] DoubleCheck and ShowNewCountry of `main`.
  explicit TConvertFromForm(TTvIniFile& main, QWidget* parent = nullptr);

  // Makes `path` the current file: caption, buttons and controls as before a read.
  void Prepare(const QString& path);
  const QString& CurrentFile() const { return file_; }

  // The window of a conversion: shown with `path` as its file, its buttons and choices
  // disabled, and no way to close it until the caller does.
  void ShowLocked(const QString& path);
  void Unlock();

  // The choices as the import takes them (the contest name only while "Contest log" is on).
  TImportOptions Options() const;

  // Called by "Go!": reads the current file. It tests AbortRequested() between blocks.
  std::function<void(TConvertFromForm& form)> ReadFile;
  bool AbortRequested() const { return abort_; }

  void ShowCounters(const TImportCounters& counters);
  void ShowReadPercent(int percent);
  void AddNewCountries(const QStringList& lines);
  QStringList NewCountries() const;
  // Writes the new-country lines to `path` (CR LF after each); false after a message.
  bool SaveNewCountries(const QString& path) const;

 protected:
  void reject() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class TState { Ready, Reading, Done };
  void Go();
  void CancelPressed();
  void SetState(TState state);
  void UpdateCaption();
  void SaveNewCountriesAs();

  TTvIniFile& main_;
  QString file_;
  TState state_ = TState::Ready;
  bool abort_ = false;
  bool locked_ = false;
  QCheckBox* checkDupes_;
  QCheckBox* showNewCountry_;
  QCheckBox* contestLog_;
  QLineEdit* contestName_;
  QLabel* total_;
  QLabel* converted_;
  QLabel* bad_;
  QPushButton* go_;
  QPushButton* cancel_;
  QListWidget* newCountries_;
};
