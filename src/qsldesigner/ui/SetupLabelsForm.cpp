/*
 * Edits a label sheet: six millimetre fields plus column and row counts. Each change is sent
 * through the apply callback, and the sheet it returns is shown back. Show() fills the controls
 * with filling_ set, so the valueChanged signals raised by its own setValue calls are ignored.
 * Without that, apply_ would be called again on half-filled values and would recurse. The Autosize
 * button shows the callback's sheet the same way.
 */
#include "qsldesigner/ui/SetupLabelsForm.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// The first Show runs before any signal is connected, so opening the dialog does not call apply_.
// Each spin box clamps to its row's range; for example, a step below 10 mm shows as 10.
TSetupLabelsForm::TSetupLabelsForm(const TLabelSheet& sheet, std::function<TLabelSheet(const TLabelSheet&)> apply,
                                   std::function<TLabelSheet()> autosize, QWidget* parent)
    : QDialog(parent), apply_(std::move(apply)) {
  setObjectName(QStringLiteral("SetupLabelsForm"));
  setWindowTitle(QStringLiteral("Setup for labels"));
  auto* form = new QFormLayout;
  struct Row {
    const char* name;
    double lo, hi;
  };
  const Row rows[] = {{"Left margin, mm", 0, 100}, {"Top margin, mm", 0, 100},   {"Horizontal step, mm", 10, 1000},
                      {"Vertical step, mm", 10, 1000}, {"Label width, mm", 10, 1000}, {"Label height, mm", 10, 500}};
  for (int i = 0; i < 6; ++i) {
    spins_[i] = new QDoubleSpinBox;
    spins_[i]->setRange(rows[i].lo, rows[i].hi);
    spins_[i]->setDecimals(1);
    form->addRow(QString::fromLatin1(rows[i].name), spins_[i]);
  }
  cols_ = new QSpinBox;
  cols_->setRange(1, 5);
  rows_ = new QSpinBox;
  rows_->setRange(1, 100);
  form->addRow(QStringLiteral("Columns"), cols_);
  form->addRow(QStringLiteral("Rows"), rows_);
  auto* autosizeButton = new QPushButton(QStringLiteral("Autosize"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(autosizeButton);
  layout->addWidget(buttons);
  Show(sheet);
  const auto changed = [this] {
    if (filling_) return;
    Show(apply_(Values()));
  };
  for (QDoubleSpinBox* s : spins_) connect(s, &QDoubleSpinBox::valueChanged, this, changed);
  connect(cols_, &QSpinBox::valueChanged, this, changed);
  connect(rows_, &QSpinBox::valueChanged, this, changed);
  // An autosized sheet is shown as returned, and filling_ keeps that fill from being passed to
  // apply_.
  connect(autosizeButton, &QPushButton::clicked, this, [this, autosize] { Show(autosize()); });
  // The only button is Close, whose rejected signal closes the dialog through accept(). Every
  // change has already gone through apply_ by then, so closing undoes nothing.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
}

void TSetupLabelsForm::Show(const TLabelSheet& s) {
  filling_ = true;
  const double v[] = {s.LabelLeftMargin, s.LabelTopMargin, s.HorizStep, s.VertStep, s.LabelWidth, s.LabelHeight};
  for (int i = 0; i < 6; ++i) spins_[i]->setValue(v[i]);
  cols_->setValue(s.ColCount);
  rows_->setValue(s.RowCount);
  filling_ = false;
}

// Fields of TLabelSheet that the dialog does not show keep the values of a default-constructed
// sheet.
TLabelSheet TSetupLabelsForm::Values() const {
  TLabelSheet s;
  s.LabelLeftMargin = spins_[0]->value();
  s.LabelTopMargin = spins_[1]->value();
  s.HorizStep = spins_[2]->value();
  s.VertStep = spins_[3]->value();
  s.LabelWidth = spins_[4]->value();
  s.LabelHeight = spins_[5]->value();
  s.ColCount = cols_->value();
  s.RowCount = rows_->value();
  return s;
}
