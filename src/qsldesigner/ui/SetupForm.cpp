/*
 * Builds the "Setup" dialog from a settings value and turns the edited controls back into one. The
 * constructor copies each setting into its control and keeps the whole value in settings_.
 * Result() starts from that copy and overwrites only the fields the dialog shows, so anything else
 * in TVelmoSettings passes through unchanged. Result can be read once the dialog closes, and the
 * dialog itself stores nothing.
 */
#include "qsldesigner/ui/SetupForm.h"

#include "common/DataFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TSetupForm::TSetupForm(const TVelmoSettings& s, QWidget* parent) : QDialog(parent), settings_(s) {
  setObjectName(QStringLiteral("SetupForm"));
  setWindowTitle(QStringLiteral("Setup"));
  auto* form = new QFormLayout;
  template_ = new QLineEdit(s.DefaultPrintForm);
  auto* open = new QPushButton(QStringLiteral("Open"));
  auto* templateRow = new QHBoxLayout;
  templateRow->addWidget(template_, 1);
  templateRow->addWidget(open);
  form->addRow(QStringLiteral("Template"), templateRow);
  language_ = new QComboBox;
  language_->addItem(QString());
  // The list is an empty entry followed by the *.lng file names in the program's Language folder.
  // setCurrentText on this non-editable box only selects an entry that matches, so a stored
  // language whose file is gone leaves the empty entry selected, and Result() then returns an
  // empty name.
  language_->addItems(QDir(ProgramPath(QStringLiteral("Language"))).entryList({QStringLiteral("*.lng")}, QDir::Files));
  language_->setCurrentText(s.Language);
  form->addRow(QStringLiteral("Select language (need reload)"), language_);
  qslCount_ = new QSpinBox;
  // Spin boxes clamp to their range, so a stored count of 0 shows as 1 and Result() writes 1 back.
  // The log-page count and the points box are clamped the same way.
  qslCount_->setRange(1, 10);
  qslCount_->setValue(s.Defaults.QSOCountOnQSL);
  form->addRow(QStringLiteral("QSO count on QSL"), qslCount_);
  paperCount_ = new QSpinBox;
  paperCount_->setRange(1, 100);
  paperCount_->setValue(s.Defaults.QSOCountOnPaper);
  form->addRow(QStringLiteral("QSO count on log page"), paperCount_);
  points_ = new QSpinBox;
  points_->setRange(0, 1000);
  points_->setValue(s.Defaults.PointsBetweenQSO);
  form->addRow(QStringLiteral("Points between QSOs"), points_);
  dateFormat_ = new QComboBox;
  // The setting is stored as the index in this list, not as the text: 0 for the first sample and 2
  // for the last. The sample strings only show the shape of each format.
  dateFormat_->addItems({QStringLiteral("09 Nov 2011"), QStringLiteral("09-11-2011"), QStringLiteral("09-11-11")});
  dateFormat_->setCurrentIndex(s.Defaults.DateFormat);
  form->addRow(QStringLiteral("Date format"), dateFormat_);
  freqFormat_ = new QComboBox;
  freqFormat_->addItems({QStringLiteral("14.125"), QStringLiteral("14.1"), QStringLiteral("14")});
  freqFormat_->setCurrentIndex(s.FreqFormat);
  form->addRow(QStringLiteral("Freq format"), freqFormat_);
  sort_ = new QComboBox;
  // Like the date and frequency formats, the sort order is stored as an index, so 3 means None.
  sort_->addItems({QStringLiteral("Country prefix"), QStringLiteral("Date QSO"), QStringLiteral("Call"), QStringLiteral("None")});
  sort_->setCurrentIndex(s.SortOption);
  form->addRow(QStringLiteral("Sort QSO by"), sort_);
  useTemplate_ = new QCheckBox(QStringLiteral("Use template"));
  useTemplate_->setChecked(s.UseTemplate);
  form->addRow(useTemplate_);
  call_ = new QLineEdit(s.TemplateCall);
  operator_ = new QLineEdit(s.TemplateOperator);
  via_ = new QLineEdit(s.TemplateVia);
  mode_ = new QLineEdit(s.TemplateMode);
  form->addRow(QStringLiteral("Call"), call_);
  form->addRow(QStringLiteral("Operator"), operator_);
  form->addRow(QStringLiteral("Via"), via_);
  form->addRow(QStringLiteral("Mode"), mode_);
  viaDetermine_ = new QCheckBox(QStringLiteral("Auto-determine field Via"));
  viaDetermine_->setChecked(s.ViaDetermine);
  form->addRow(viaDetermine_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  // Open picks a template path. The file dialog starts in the data folder's Label directory and
  // adds .tvx to a name typed without a suffix. In save mode, with the overwrite question turned
  // off, it accepts both existing files and new names without asking. Only the text box changes;
  // nothing is opened or read here.
  connect(open, &QPushButton::clicked, this, [this] {
    QFileDialog dialog(this, QStringLiteral("QSL print form"), DataPath(QStringLiteral("Label")),
                       QStringLiteral("Print form (*.tvx)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("tvx"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      template_->setText(dialog.selectedFiles().first());
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Copying settings_ first keeps every field this dialog does not show. The shown fields are read
// back from the widgets: combo boxes as indexes, and the language as the selected file name or
// empty.
TVelmoSettings TSetupForm::Result() const {
  TVelmoSettings s = settings_;
  s.DefaultPrintForm = template_->text();
  s.Language = language_->currentText();
  s.Defaults.QSOCountOnQSL = qslCount_->value();
  s.Defaults.QSOCountOnPaper = paperCount_->value();
  s.Defaults.PointsBetweenQSO = points_->value();
  s.Defaults.DateFormat = dateFormat_->currentIndex();
  s.FreqFormat = freqFormat_->currentIndex();
  s.SortOption = sort_->currentIndex();
  s.UseTemplate = useTemplate_->isChecked();
  s.TemplateCall = call_->text();
  s.TemplateOperator = operator_->text();
  s.TemplateVia = via_->text();
  s.TemplateMode = mode_->text();
  s.ViaDetermine = viaDetermine_->isChecked();
  return s;
}
