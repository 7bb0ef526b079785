/*
 * Builds the export options window and the export progress window, and the helpers they share with
 * the import window: the window flags, centring on the screen and counter labels. The options
 * window gathers the operators, the selection choice and a date range into TExportOptions. Its
 * operator list and edit are enabled only when All operators is off, and its dates only when Use
 * time stamp is on. The progress window shows the export counters and sets an abort mark from its
 * button or when it is closed, which the export's row callback reads.
 */
#include "exchange/ui/ExchangeWindows.h"

#include "exchange/ui/ConvertFromForm.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

void SetExchangeWindowFlags(QDialog* window) {
  // A tool window with a title and a close button, kept above the other windows.
  window->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
}

void CentreOnScreen(QWidget* window) {
  // The window's own screen is used, else the primary; with neither the window stays where it is.
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = window->frameGeometry();
  // The frame, title bar included, is centred in the available area, which leaves out taskbars.
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

// ---- options window

TConvertToOptionsForm::TConvertToOptionsForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ConvertToOptionsForm"));
  setWindowTitle(QStringLiteral("Options:"));
  SetExchangeWindowFlags(this);

  allOperators_ = new QCheckBox(QStringLiteral("All operators"), this);
  allOperators_->setObjectName(QStringLiteral("AllOperatorsBox"));
  // All operators starts on, so UpdateEnabled starts the list and the edit disabled.
  allOperators_->setChecked(true);
  operators_ = new QListWidget(this);
  operators_->setObjectName(QStringLiteral("OperatorList"));
  operators_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* hint = new QLabel(QStringLiteral("Enter operator call and \npress Enter:"), this);
  operatorEdit_ = new QLineEdit(this);
  operatorEdit_->setObjectName(QStringLiteral("OperatorEdit"));
  connect(operatorEdit_, &QLineEdit::returnPressed, this, &TConvertToOptionsForm::AddOperatorFromEdit);
  operators_->installEventFilter(this);  // Delete removes the selected calls

  onlySelected_ = new QCheckBox(QStringLiteral("Only selected QSO"), this);
  onlySelected_->setObjectName(QStringLiteral("OnlySelectedBox"));
  useTimeStamp_ = new QCheckBox(QStringLiteral("Use time stamp"), this);
  useTimeStamp_->setObjectName(QStringLiteral("UseTimeStampBox"));
  auto date = [this](const QString& name) {
    // Both dates start at today's date.
    auto* edit = new QDateEdit(QDate::currentDate(), this);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setCalendarPopup(true);
    return edit;
  };
  from_ = date(QStringLiteral("FromDate"));
  to_ = date(QStringLiteral("ToDate"));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OkButton"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  // Enter belongs to the operator edit: no button takes it.
  ok->setAutoDefault(false);
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  connect(allOperators_, &QCheckBox::toggled, this, &TConvertToOptionsForm::UpdateEnabled);
  connect(useTimeStamp_, &QCheckBox::toggled, this, &TConvertToOptionsForm::UpdateEnabled);
  // Applies the starting check states once, since toggled is not emitted for them.
  UpdateEnabled();

  auto* ops = new QVBoxLayout;
  ops->addWidget(allOperators_);
  ops->addWidget(hint);
  ops->addWidget(operatorEdit_);
  ops->addWidget(operators_, 1);
  auto* dates = new QFormLayout;
  dates->addRow(QStringLiteral("From:"), from_);
  dates->addRow(QStringLiteral("To:"), to_);
  auto* right = new QVBoxLayout;
  right->addWidget(onlySelected_);
  right->addWidget(useTimeStamp_);
  right->addLayout(dates);
  right->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* top = new QHBoxLayout;
  top->addLayout(ops, 1);
  top->addLayout(right);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);
  adjustSize();  // its own size before it is centred
}

void TConvertToOptionsForm::UpdateEnabled() {
  const bool list = !allOperators_->isChecked();
  operators_->setEnabled(list);
  operatorEdit_->setEnabled(list);
  const bool dates = useTimeStamp_->isChecked();
  from_->setEnabled(dates);
  to_->setEnabled(dates);
}

void TConvertToOptionsForm::AddOperatorFromEdit() {
  // Calls are trimmed and upper-cased, so a call typed in lower case is listed in capitals; empty
  // input adds nothing.
  const QString call = operatorEdit_->text().trimmed().toUpper();
  // The edit is cleared even when the call is empty or already listed.
  operatorEdit_->clear();
  if (call.isEmpty()) return;
  // A call already in the list is not added again; the comparison is exact after upper-casing.
  for (int i = 0; i < operators_->count(); ++i)
    if (operators_->item(i)->text() == call) return;
  operators_->addItem(call);
}

// Deleting a QListWidgetItem removes it from its list.
void TConvertToOptionsForm::DeleteSelectedOperators() { qDeleteAll(operators_->selectedItems()); }

bool TConvertToOptionsForm::eventFilter(QObject* watched, QEvent* event) {
  // Delete on the operator list is consumed here; other keys and other objects pass on to QDialog.
  if (watched == operators_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    DeleteSelectedOperators();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

TExportOptions TConvertToOptionsForm::Options() const {
  TExportOptions o;
  o.allOperators = allOperators_->isChecked();
  // The list is filled whatever All operators says.
  for (int i = 0; i < operators_->count(); ++i) o.operators << operators_->item(i)->text();
  o.onlySelected = onlySelected_->isChecked();
  o.useTimeStamp = useTimeStamp_->isChecked();
  // The dates are passed even when Use time stamp is off.
  o.from = from_->date();
  o.to = to_->date();
  return o;
}

QLabel* NewCounterLabel(QWidget* parent, const QString& name) {
  auto* label = new QLabel(QStringLiteral("0"), parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The minimum width is that of eight digits, so large counts keep the column steady.
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
  return label;
}

// ---- export window

TConvertToForm::TConvertToForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ConvertToForm"));
  SetExchangeWindowFlags(this);
  auto counter = [this](const QString& name) { return NewCounterLabel(this, name); };
  total_ = counter(QStringLiteral("TotalLabel"));
  current_ = counter(QStringLiteral("CurrentLabel"));
  converted_ = counter(QStringLiteral("ConvertLabel"));
  abortButton_ = new QPushButton(QStringLiteral("Abort"), this);
  abortButton_->setObjectName(QStringLiteral("AbortButton"));
  // The button only sets the mark; RunExport's row callback reads it on each row and returns false
  // to stop.
  connect(abortButton_, &QPushButton::clicked, this, [this] { abort_ = true; });
  auto* counters = new QFormLayout;
  counters->addRow(QStringLiteral("Total records:"), total_);
  counters->addRow(QStringLiteral("Current record:"), current_);
  counters->addRow(QStringLiteral("Convert records:"), converted_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(abortButton_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(counters);
  layout->addLayout(buttons);
  resize(360, sizeHint().height());
}

void TConvertToForm::SetTarget(const QString& path) {
  // The caption is cut to the window's width at the time of the call, with the same title-bar
  // margin as the import window.
  setWindowTitle(ShortenCaptionLeft(QStringLiteral("Convert to "), path, fontMetrics(), qMax(80, width() - 90)));
}

void TConvertToForm::ShowCounters(const TExportCounters& c) {
  total_->setText(QString::number(c.total));
  current_->setText(QString::number(c.current));
  converted_->setText(QString::number(c.converted));
}

// Escape or the close button acts as Abort and does not close the window; RunExport hides it when
// the export ends.
void TConvertToForm::reject() { abort_ = true; }
