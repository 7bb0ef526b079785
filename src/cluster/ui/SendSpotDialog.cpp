#include "cluster/ui/SendSpotDialog.h"

#include "cluster/SpotSend.h"
#include "common/Numbers.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TSendSpotDialog::TSendSpotDialog(const QString& caption, const TSpotToSend& prefill, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(caption);
  call_ = new QLineEdit(prefill.dxCall);
  call_->setObjectName(QStringLiteral("CallEdit"));
  freq_ = new QLineEdit(prefill.khz > 0 ? SpotFreqText(prefill.khz) : QString());
  freq_->setObjectName(QStringLiteral("FreqEdit"));
  info_ = new QLineEdit(prefill.info);
  info_->setObjectName(QStringLiteral("InfoEdit"));
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("DX call:"), call_);
  form->addRow(QStringLiteral("Freq like 14180.5 :"), freq_);
  form->addRow(QStringLiteral("Info:"), info_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Send"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
  (call_->text().isEmpty() ? call_ : info_)->setFocus();
}

TSpotToSend TSendSpotDialog::Spot() const {
  return {call_->text().trimmed().toUpper(), LenientStrToFloat(freq_->text()), info_->text().trimmed()};
}

void TSendSpotDialog::accept() {
  // A spot without a call or a frequency is not sent; the dialog stays open.
  const TSpotToSend s = Spot();
  if (s.dxCall.isEmpty()) {
    call_->setFocus();
    return;
  }
  if (s.khz <= 0) {
    freq_->setFocus();
    return;
  }
  QDialog::accept();
}
