/*
 * Builds the "ask first" dialog for one announced contact. The contact is copied into contact_, so
 * Contact() stays valid after the caller's contact is gone. Each of the twelve listed ADIF fields
 * becomes a read-only row, but only when its value is set. The Log and Skip buttons end the dialog
 * through accept() and reject().
 */
#include "app/ui/WsjtxConfirmForm.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using F = TAdifField;

TWsjtxConfirmForm::TWsjtxConfirmForm(const TWsjtxContact& contact, QWidget* parent)
    : QDialog(parent), contact_(contact) {
  setObjectName(QStringLiteral("WsjtxConfirmForm"));
  setWindowTitle(QStringLiteral("New QSO from WSJT-X"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  const std::pair<const char*, F> shown[] = {
      {"Call", F::CALL},        {"Date", F::QSO_DATE},     {"Time", F::TIME_ON},  {"Band", F::BAND},
      {"Mode", F::MODE},        {"Submode", F::SUBMODE},   {"Freq", F::FREQ},     {"Locator", F::GRIDSQUARE},
      {"RST sent", F::RST_SENT}, {"RST rcvd", F::RST_RCVD}, {"Name", F::NAME},     {"Comment", F::COMMENT},
  };
  for (const auto& [label, field] : shown) {
    const QString value = contact.record.ValueText(field);
    // A value of "0" counts as unset just like an empty one, so a zero frequency or similar
    // numeric field gets no row.
    if (value.isEmpty() || value == QLatin1String("0")) continue;
    auto* edit = new QLineEdit(value);
    edit->setReadOnly(true);
    // Each editor's object name is the ADIF field's name, so every row can be found by name.
    edit->setObjectName(QString::fromLatin1(FieldInfo(field).name));
    form->addRow(QString::fromLatin1(label), edit);
  }
  auto* buttons = new QDialogButtonBox;
  QPushButton* log = buttons->addButton(QStringLiteral("Log"), QDialogButtonBox::AcceptRole);
  log->setObjectName(QStringLiteral("LogButton"));
  buttons->addButton(QStringLiteral("Skip"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("SkipButton"));
  // Log is the default button, so Enter in the dialog logs the contact.
  log->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}
