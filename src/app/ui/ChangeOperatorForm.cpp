/*
 * An editable combo box offers the station call from [MainSetup] Call as its only item and starts
 * with the stored operator, both upper-cased. OK stores the trimmed, upper-cased text in
 * [MainSetup] Operator and then closes the dialog.
 */
#include "app/ui/ChangeOperatorForm.h"

#include "settings/TvIniFile.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QString kMainSetup = QStringLiteral("MainSetup");
}  // namespace

TChangeOperatorForm::TChangeOperatorForm(TTvIniFile& main, QWidget* parent) : QDialog(parent), main_(main) {
  setObjectName(QStringLiteral("ChangeOperatorForm"));
  setWindowTitle(QStringLiteral("Change operator"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Select operator:"), this));
  operator_ = new QComboBox(this);
  operator_->setObjectName(QStringLiteral("OperatorCombo"));
  operator_->setEditable(true);
  operator_->addItem(main_.ReadString(kMainSetup, QStringLiteral("Call"), QString()).toUpper());
  operator_->setEditText(main_.ReadString(kMainSetup, QStringLiteral("Operator"), QString()).toUpper());
  // Typed text becomes upper case as it is typed.
  connect(operator_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    // Setting the text moves the cursor to the end, so its position is saved and restored, letting
    // the operator type in the middle of a call.
    const int pos = operator_->lineEdit()->cursorPosition();
    operator_->lineEdit()->setText(text.toUpper());
    operator_->lineEdit()->setCursorPosition(pos);
  });
  layout->addWidget(operator_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

// Blanks around the text are dropped before it is stored or returned; upper-casing again also
// covers text set without an edit signal.
QString TChangeOperatorForm::Operator() const { return operator_->currentText().trimmed().toUpper(); }

void TChangeOperatorForm::accept() {
  main_.WriteString(kMainSetup, QStringLiteral("Operator"), Operator());
  QDialog::accept();
}
