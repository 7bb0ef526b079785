/*
 * Builds the "Set fields" dialog in one of two shapes and reads the operator's choices back from
 * it. Both constructors call Build first and only then fill in the values, so the widgets exist
 * before they are set. With captionOnly, Build creates only the caption edit; the field box, tab
 * order box and tab stop box stay null, and the getters then answer an empty field, order 0 and no
 * tab stop.
 */
#include "qso/ui/SetFieldsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

TSetFieldsDialog::TSetFieldsDialog(const QStringList& fields, const QString& field, const QString& caption,
                                   int tabOrder, bool tabStop, QWidget* parent)
    : QDialog(parent) {
  Build(false);
  fieldBox_->addItems(fields);
  // indexOf gives -1 when field is not among the choices; qMax turns that into the first entry
  // instead.
  fieldBox_->setCurrentIndex(qMax(0, fields.indexOf(field)));
  captionEdit_->setText(caption);
  // The spin box clamps a value outside its 0 to 99 range to the nearest end.
  tabOrderBox_->setValue(tabOrder);
  tabStopBox_->setChecked(tabStop);
}

TSetFieldsDialog::TSetFieldsDialog(const QString& caption, QWidget* parent) : QDialog(parent) {
  Build(true);
  captionEdit_->setText(caption);
}

void TSetFieldsDialog::Build(bool captionOnly) {
  setWindowTitle(QStringLiteral("Set fields"));
  setObjectName(QStringLiteral("SetFieldsForm"));
  auto* form = new QFormLayout(this);
  if (!captionOnly) {
    fieldBox_ = new QComboBox(this);
    fieldBox_->setObjectName(QStringLiteral("FieldComboBox"));
    form->addRow(QStringLiteral("Log field"), fieldBox_);
  }
  captionEdit_ = new QLineEdit(this);
  captionEdit_->setObjectName(QStringLiteral("CaptionEdit"));
  form->addRow(QStringLiteral("Caption"), captionEdit_);
  if (!captionOnly) {
    tabOrderBox_ = new QSpinBox(this);
    tabOrderBox_->setObjectName(QStringLiteral("TabOrderEdit"));
    tabOrderBox_->setRange(0, 99);
    form->addRow(QStringLiteral("Tab order"), tabOrderBox_);
    tabStopBox_ = new QCheckBox(QStringLiteral("Tab stop"), this);
    tabStopBox_->setObjectName(QStringLiteral("TabStopCheckBox"));
    // An empty row label, since the check box shows its own text.
    form->addRow(QString(), tabStopBox_);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

// Each getter checks for null first, because a caption-only dialog never created these widgets.
QString TSetFieldsDialog::Field() const { return fieldBox_ ? fieldBox_->currentText() : QString(); }
QString TSetFieldsDialog::Caption() const { return captionEdit_->text(); }
int TSetFieldsDialog::TabOrder() const { return tabOrderBox_ ? tabOrderBox_->value() : 0; }
bool TSetFieldsDialog::TabStop() const { return tabStopBox_ && tabStopBox_->isChecked(); }
