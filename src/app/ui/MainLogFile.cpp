// The main window's log file commands: New, Open, Save as, Clear log, the import of Tovak
// log files and "Change operator".
#include "app/LogContext.h"
#include "app/ui/ChangeOperatorForm.h"
#include "app/ui/MainForm.h"
#include "common/DataFolder.h"
#include "common/Messages.h"
#include "exchange/AdifSettings.h"
#include "exchange/LogFileOpen.h"
#include "exchange/ui/AdifExchangeRun.h"
#include "exchange/ui/ConvertFromForm.h"
#include "exchange/ui/ExchangeWindows.h"
#include "log/DataMod.h"
#include "settings/LanguageFile.h"
#include "settings/TvIniFile.h"
#include "settings/ui/WidgetTranslator.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

namespace {

const QString kMainSetup = QStringLiteral("MainSetup");
const QString kLogFilter = QStringLiteral("Log (*.tvk)");

bool AskYesNo(QWidget* parent, const QString& text) {
  return QMessageBox::warning(parent, QStringLiteral("Warning!"), text, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

// New and Save as: a file that exists is replaced only after "Yes".
bool MayWrite(QWidget* parent, const QString& path) {
  if (!QFileInfo::exists(path)) return true;
  if (AskYesNo(parent, QStringLiteral("File allready exist!\r\nOverride?"))) return true;
  ShowMessage(QStringLiteral("Select new name!"), QStringLiteral("Error!"));
  return false;
}

}  // namespace

QString TMainForm::ChooseLogFile(const QString& title, bool save) {
  QFileDialog dialog(this, title, DataFolder() + QStringLiteral("Log"), kLogFilter);
  dialog.setObjectName(QStringLiteral("LogFileDialog"));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The questions about an existing file are the program's own.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setDefaultSuffix(QStringLiteral("tvk"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return save ? LogPathWithExtension(dialog.selectedFiles().constFirst()) : dialog.selectedFiles().constFirst();
}

TImportEnvironment TMainForm::ImportEnvironment() const {
  TImportEnvironment env;
  env.dataMod = &context_->DataMod();
  env.plan = &context_->BandMode();
  env.countries = context_->Countries();
  env.statistics = &context_->Statistics();
  env.adif = ReadAdifSettings(*mainIni_);
  return env;
}

void TMainForm::LogFileChanged() {
  if (!DataMod()) return;
  const QString path = DataMod()->LogPath();
  if (DataMod()->LogTable.Active()) mainIni_->WriteString(kMainSetup, QStringLiteral("Log"), path);
  // The log's file is named where the log is shown.
  auto* caption = statusBar()->findChild<QLabel*>(QStringLiteral("LogCaption"));
  if (!caption) {
    caption = new QLabel(statusBar());
    caption->setObjectName(QStringLiteral("LogCaption"));
    statusBar()->addWidget(caption, 1);
  }
  caption->setText(DataMod()->LogTable.Active() ? TranslateMessage(QStringLiteral("Log:")) + QLatin1Char(' ') + path : QString());
}

void TMainForm::NewLogCommand() {
  if (!context_) return;
  const QString path = ChooseLogFile(QStringLiteral("New log file"), true);
  if (path.isEmpty() || !MayWrite(this, path)) return;
  QString error;
  DataMod()->CloseLog(&error);
  if (!error.isEmpty()) ShowMessage(error, QStringLiteral("Error!"));
  context_->Statistics().Clear();
  if (!DataMod()->CreateNewLog(path, &error)) ShowMessage(error, QStringLiteral("Error!"));
  LogFileChanged();
  GiveFocus();
}

void TMainForm::OpenLogCommand() {
  if (!context_) return;
  const QString path = ChooseLogFile(QStringLiteral("Open log file"), false);
  if (path.isEmpty()) {
    if (!DataMod()->LogTable.Active()) TerminateTovak(QStringLiteral("Log not select!"));
    return;
  }
  OpenLogPath(path);
  GiveFocus();
}

bool TMainForm::OpenLogPath(const QString& path) {
  TConvertFromForm window(*mainIni_, this);
  TLogOpenDialogs dialogs;
  dialogs.confirmConvert = [this](TLogLayout) {
    return QMessageBox::warning(this, QStringLiteral("Warning!"), QStringLiteral("Old database. Convert?"),
                                QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  };
  dialogs.chooseOperator = [this] { ChangeOperator(); };
  dialogs.conversionStarted = [&window](const QString& copy) {
    window.ShowLocked(copy);
    QApplication::processEvents();
  };
  dialogs.onCounters = [&window](const TImportCounters& c) { window.ShowCounters(c); };
  dialogs.onProgress = [&window](int percent) {
    window.ShowReadPercent(percent);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  dialogs.conversionFinished = [&window] { window.Unlock(); };
  TLogOpenResult result;
  OpenLogFile(ImportEnvironment(), path, dialogs, mainIni_->ReadBool(kMainSetup, QStringLiteral("ShowError"), false),
              &result);
  LogFileChanged();
  return DataMod()->LogTable.Active();
}

TDamagedLogAnswer TMainForm::AskDamagedLog(const QString& message) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning!"), message, QMessageBox::NoButton, this);
  box.setObjectName(QStringLiteral("DamagedLogQuestion"));
  box.setInformativeText(TranslateMessage(QStringLiteral(
      "Repair: open every record the file holds and save the log whole (a copy of the damaged file is kept). "
      "Read only: open every record without saving anything over the file.")));
  QPushButton* repair = box.addButton(TranslateMessage(QStringLiteral("Repair")), QMessageBox::AcceptRole);
  QPushButton* readOnly = box.addButton(TranslateMessage(QStringLiteral("Read only")), QMessageBox::ActionRole);
  box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(readOnly);
  box.exec();
  if (box.clickedButton() == repair) return TDamagedLogAnswer::Repair;
  if (box.clickedButton() == readOnly) return TDamagedLogAnswer::ReadOnly;
  return TDamagedLogAnswer::Refuse;
}

void TMainForm::SaveLogAsCommand() {
  if (!DataMod() || !DataMod()->LogTable.Active()) return;
  const QString path = ChooseLogFile(QStringLiteral("Save log file"), true);
  if (path.isEmpty() || !MayWrite(this, path)) return;
  QString error;
  if (!DataMod()->SaveLogAs(path, &error)) ShowMessage(error, QStringLiteral("Error!"));
  LogFileChanged();
  GiveFocus();
}

void TMainForm::ClearLogCommand() {
  if (!DataMod() || !DataMod()->LogTable.Active()) return;
  if (!AskYesNo(this, QStringLiteral("Are you shure?"))) return;
  if (!AskYesNo(this, QStringLiteral("All record will be delete!\r\nAre you shure?"))) return;
  QString error;
  if (!DataMod()->ClearLog(&error)) ShowMessage(error, QStringLiteral("Error!"));
}

void TMainForm::ImportTovakCommand() {
  if (!context_ || !DataMod()->LogTable.Active()) return;
  const QStringList paths = ChooseTovakImportFiles(this);
  if (paths.isEmpty()) return;
  ImportFiles(ImportEnvironment(), *mainIni_, paths, this,
              [](TLogImport& import, const QString& path, const std::function<bool(int)>& beforeBlock) {
                return import.ImportTovakFile(path, TLogLayout::Code0, beforeBlock);
              });
}

void TMainForm::ChangeOperator() {
  if (!mainIni_) return;
  TChangeOperatorForm form(*mainIni_, this);
  if (auto language = CurrentLanguage()) TranslateWidgetTree(&form, *language);
  if (form.exec() == QDialog::Accepted && context_) context_->ReadSettings();
}
