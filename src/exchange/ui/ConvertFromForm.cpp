/*
 * Builds the import window and runs its three states. Ready has the choices, Go! and Cancel
 * enabled. In Reading everything is disabled but the button, which reads Abort and only sets the
 * abort mark. Done keeps the window open on the new countries, and the button reads Close. Prepare
 * resets the window to Ready for each file. Go() stores the check boxes in [MainSetup], calls
 * ReadFile, then closes with a TConvertResult or moves to Done. ShowLocked holds the window in
 * Reading with no way to close it until Unlock.
 */
#include "exchange/ui/ConvertFromForm.h"

#include "common/Messages.h"
#include "exchange/ui/ExchangeWindows.h"
#include "settings/TvIniFile.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("MainSetup");
const QString kCaption = QStringLiteral("Convert from:");
}  // namespace

QString ShortenCaptionLeft(const QString& prefix, const QString& path, const QFontMetrics& metrics, int width) {
  const QString whole = prefix + path;
  // The caption is returned whole when it fits, or when the path has at most one character and
  // cannot be shortened.
  if (metrics.horizontalAdvance(whole) <= width || path.size() <= 1) return whole;
  // Drop characters from the front of the path until prefix + ".." + rest fits.
  int lo = 1, hi = path.size() - 1;  // number of characters kept; one is always kept
  // Binary search for the largest count of trailing characters that fits; mid rounds up so that lo
  // = mid always moves. A path whose last 25 characters fit but 26 do not ends with lo = 25. If
  // even one character does not fit, lo stays 1.
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (metrics.horizontalAdvance(prefix + QStringLiteral("..") + path.right(mid)) <= width)
      lo = mid;
    else
      hi = mid - 1;
  }
  return prefix + QStringLiteral("..") + path.right(lo);
}

TConvertFromForm::TConvertFromForm(TTvIniFile& main, QWidget* parent) : QDialog(parent), main_(main) {
  setObjectName(QStringLiteral("ConvertFromForm"));
  SetExchangeWindowFlags(this);

  checkDupes_ = new QCheckBox(QStringLiteral("Check dupes"), this);
  checkDupes_->setObjectName(QStringLiteral("CheckDupesBox"));
  // Check dupes and Show new country start from the settings, and Go() writes them back; Contest
  // log and its name are not stored.
  checkDupes_->setChecked(main_.ReadBool(kSection, QStringLiteral("DoubleCheck"), false));
  showNewCountry_ = new QCheckBox(QStringLiteral("Show new country"), this);
  showNewCountry_->setObjectName(QStringLiteral("ShowNewCountryBox"));
  showNewCountry_->setChecked(main_.ReadBool(kSection, QStringLiteral("ShowNewCountry"), false));
  contestLog_ = new QCheckBox(QStringLiteral("Contest log"), this);
  contestLog_->setObjectName(QStringLiteral("ContestLogBox"));
  contestName_ = new QLineEdit(QStringLiteral("Contest Name"), this);
  contestName_->setObjectName(QStringLiteral("ContestNameEdit"));
  contestName_->setEnabled(false);
  connect(contestLog_, &QCheckBox::toggled, this, [this](bool on) {
    // The name is editable only while the box is on and no read is running.
    contestName_->setEnabled(on && state_ == TState::Ready);
  });

  auto counter = [this](const QString& name) { return NewCounterLabel(this, name); };
  total_ = counter(QStringLiteral("TotalLabel"));
  converted_ = counter(QStringLiteral("ConvertLabel"));
  bad_ = counter(QStringLiteral("ErrorLabel"));

  go_ = new QPushButton(QStringLiteral("Go!"), this);
  go_->setObjectName(QStringLiteral("GoButton"));
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("CancelButton"));
  // Wide enough for its three captions.
  cancel_->setMinimumWidth(cancel_->fontMetrics().horizontalAdvance(QStringLiteral("Abort")) * 2 + 16);
  // Go! takes the same width, so the two buttons match.
  go_->setMinimumWidth(cancel_->minimumWidth());
  connect(go_, &QPushButton::clicked, this, &TConvertFromForm::Go);
  connect(cancel_, &QPushButton::clicked, this, &TConvertFromForm::CancelPressed);

  newCountries_ = new QListWidget(this);
  newCountries_->setObjectName(QStringLiteral("NewCountryList"));
  newCountries_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The list's actions make up its right-click menu, here only Save to file.
  newCountries_->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* save = new QAction(QStringLiteral("Save to file"), newCountries_);
  save->setObjectName(QStringLiteral("SaveToFileMenu"));
  connect(save, &QAction::triggered, this, &TConvertFromForm::SaveNewCountriesAs);
  newCountries_->addAction(save);
  // The list shows only while Show new country is on, and follows later toggles.
  newCountries_->setVisible(showNewCountry_->isChecked());
  connect(showNewCountry_, &QCheckBox::toggled, newCountries_, &QWidget::setVisible);

  auto* contest = new QHBoxLayout;
  contest->addWidget(contestLog_);
  contest->addWidget(contestName_, 1);
  auto* counters = new QFormLayout;
  counters->addRow(QStringLiteral("Total records:"), total_);
  counters->addRow(QStringLiteral("Convert records:"), converted_);
  counters->addRow(QStringLiteral("Error records:"), bad_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(go_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(checkDupes_);
  layout->addWidget(showNewCountry_);
  layout->addLayout(contest);
  layout->addLayout(counters);
  layout->addLayout(buttons);
  layout->addWidget(newCountries_, 1);
  resize(420, sizeHint().height());
}

void TConvertFromForm::Prepare(const QString& path) {
  file_ = path;
  // Clears an abort left by the previous file, so the next read is not stopped at its first block.
  abort_ = false;
  SetState(TState::Ready);
  UpdateCaption();
}

TImportOptions TConvertFromForm::Options() const {
  TImportOptions o;
  o.checkDupes = checkDupes_->isChecked();
  o.showNewCountry = showNewCountry_->isChecked();
  // With Contest log off, the option's contest name is left as it was built, whatever the edit
  // holds.
  if (contestLog_->isChecked()) o.contestName = contestName_->text().trimmed();
  // ShowError comes from the settings only; this window has no control for it.
  o.showError = main_.ReadBool(kSection, QStringLiteral("ShowError"), false);
  return o;
}

void TConvertFromForm::SetState(TState state) {
  state_ = state;
  const bool ready = state == TState::Ready;
  go_->setEnabled(ready);
  checkDupes_->setEnabled(ready);
  showNewCountry_->setEnabled(ready);
  contestLog_->setEnabled(ready);
  // The name edit also follows the Contest log box.
  contestName_->setEnabled(ready && contestLog_->isChecked());
  cancel_->setText(state == TState::Ready     ? QStringLiteral("Cancel")
                   : state == TState::Reading ? QStringLiteral("Abort")
                                              : QStringLiteral("Close"));
}

void TConvertFromForm::Go() {
  // Only Ready starts a read.
  if (state_ != TState::Ready) return;
  abort_ = false;
  SetState(TState::Reading);
  // The choices are stored before the read, so they stay stored even when the read is aborted.
  main_.WriteBool(kSection, QStringLiteral("DoubleCheck"), checkDupes_->isChecked());
  main_.WriteBool(kSection, QStringLiteral("ShowNewCountry"), showNewCountry_->isChecked());
  // ReadFile runs to its end inside this slot while the routine turns the event loop, so abort_
  // can change during the call.
  if (ReadFile) ReadFile(*this);
  UpdateCaption();
  // Abort wins over Show new country: the window closes at once with ConvertAbort.
  if (abort_) {
    done(ConvertAbort);
  } else if (showNewCountry_->isChecked()) {
    SetState(TState::Done);  // stays open to show the new countries
  } else {
    done(ConvertOk);
  }
}

void TConvertFromForm::CancelPressed() {
  switch (state_) {
    case TState::Ready: done(ConvertCancel); break;
    case TState::Reading: abort_ = true; break;  // Go() closes the window when the read stops
    case TState::Done: done(ConvertOk); break;
  }
}

void TConvertFromForm::reject() {
  // Escape and the title-bar close come here. They are ignored while locked, and otherwise act as
  // the cancel button, which during a read only asks for the abort.
  if (!locked_) CancelPressed();
}

void TConvertFromForm::ShowLocked(const QString& path) {
  Prepare(path);
  locked_ = true;
  // Reading disables Go! and the choices; the cancel button is disabled on the next line.
  SetState(TState::Reading);
  cancel_->setEnabled(false);
  // Only the box is unchecked here; the stored setting changes only if Go() runs later.
  checkDupes_->setChecked(false);
  show();
}

void TConvertFromForm::Unlock() {
  locked_ = false;
  cancel_->setEnabled(true);
  // Hidden, not closed with done(), so no result is set.
  hide();
}

void TConvertFromForm::ShowCounters(const TImportCounters& c) {
  total_->setText(QString::number(c.total));
  converted_->setText(QString::number(c.converted));
  bad_->setText(QString::number(c.bad));
}

void TConvertFromForm::ShowReadPercent(int percent) {
  setWindowTitle(QStringLiteral("Convert record % ") + QString::number(percent));
}

// Lines are appended, never replaced, so those of several files collect.
void TConvertFromForm::AddNewCountries(const QStringList& lines) { newCountries_->addItems(lines); }

QStringList TConvertFromForm::NewCountries() const {
  QStringList lines;
  for (int i = 0; i < newCountries_->count(); ++i) lines << newCountries_->item(i)->text();
  return lines;
}

bool TConvertFromForm::SaveNewCountries(const QString& path) const {
  QByteArray content;
  // Each line is written as UTF-8 followed by CR LF, the last one too.
  for (const QString& line : NewCountries()) content += line.toUtf8() + "\r\n";
  QSaveFile out(path);
  // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as it
  // was.
  if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit()) {
    ShowMessage(QStringLiteral("Can not write ") + path + QStringLiteral(": ") + out.errorString(),
                QStringLiteral("Error!"));
    return false;
  }
  return true;
}

void TConvertFromForm::SaveNewCountriesAs() {
  QFileDialog dialog(this, QStringLiteral("Save to text file"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("log"));
  dialog.setNameFilters({QStringLiteral("Text file (*.log)"), QStringLiteral("All files (*)")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SaveNewCountries(dialog.selectedFiles().constFirst());
}

void TConvertFromForm::UpdateCaption() {
  // The title bar keeps room for its buttons; the rest holds the caption.
  setWindowTitle(ShortenCaptionLeft(kCaption, file_, fontMetrics(), qMax(80, width() - 90)));
}

void TConvertFromForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // While reading, the title shows the read percent, which a caption update would overwrite.
  if (state_ != TState::Reading) UpdateCaption();
}
