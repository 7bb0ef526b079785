/*
 * A one-field dialog for the tuning step. It starts from the stored step in the view settings,
 * writes the step back only on Enter, and Escape closes it without writing.
 */
#include "radio/ui/FreqStepForm.h"

#include "radio/FreqStep.h"

#include <QKeyEvent>
#include <QSpinBox>
#include <QVBoxLayout>

TFreqStepForm::TFreqStepForm(TTvIniFile& view, QWidget* parent) : QDialog(parent), view_(view), edit_(new QSpinBox(this)) {
  setObjectName(QStringLiteral("FreqStepForm"));
  setWindowTitle(QStringLiteral("Freq step"));
  edit_->setObjectName(QStringLiteral("StepEdit"));
  edit_->setRange(0, kMaxFreqStep);
  edit_->setSingleStep(100);
  edit_->setSuffix(QStringLiteral(" Hz"));
  edit_->setValue(ReadFreqStep(&view_));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edit_);
}

void TFreqStepForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // This commits text that has been typed but not yet parsed, so the value written is the one on
    // screen.
    edit_->interpretText();
    WriteFreqStep(view_, edit_->value());
    accept();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}
