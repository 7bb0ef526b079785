/*
 * Builds the record dialog on top of a TRecordEdit, which holds all of the record's state. The
 * fields start from RecordTexts of the edit's initial record. The prefix list widget is always
 * rebuilt from edit_->Prefixes() and never edited directly. OK hands Texts() to edit_->Accept and
 * closes only on success. Cancel or Esc calls edit_->Cancel first. Every button calls into edit_,
 * so it must stay alive while the dialog is open.
 */
#include "countrylist_editor/ui/EditRecordForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel {

namespace {

// The parent owns the new field. The object name lets it be found by name later.
QLineEdit* Edit(QWidget* parent, const char* name, const QString& text) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(QString::fromLatin1(name));
  return e;
}

}  // namespace

TEditRecordForm::TEditRecordForm(TRecordEdit* edit, QWidget* parent) : QDialog(parent), edit_(edit) {
  setObjectName(QStringLiteral("EditRecordForm"));
  setWindowTitle(edit_->Caption());
  const TRecordTexts t = RecordTexts(edit_->Initial());

  name_ = Edit(this, "NameEdit", t.Name);
  mainPrefix_ = Edit(this, "MainPrefixEdit", t.MainPrefix);
  waz_ = Edit(this, "WAZEdit", t.WAZ);
  itu_ = Edit(this, "ITUEdit", t.ITU);
  continent_ = new QComboBox(this);
  continent_->setObjectName(QStringLiteral("ContinentBox"));
  continent_->addItems({QStringLiteral("EU"), QStringLiteral("AS"), QStringLiteral("AF"), QStringLiteral("SA"),
                        QStringLiteral("NA"), QStringLiteral("OC")});
  // A value from an older list that is none of the six stays choosable as it is.
  if (!t.Continent.isEmpty() && continent_->findText(t.Continent) < 0) continent_->addItem(t.Continent);
  // An empty continent leaves the box blank (index -1). Any other value is always found, because
  // the step above appended it if needed: "XX" would be appended at index 6 and selected.
  continent_->setCurrentIndex(t.Continent.isEmpty() ? -1 : continent_->findText(t.Continent));
  latitude_ = Edit(this, "LatitudeEdit", t.Latitude);
  longitude_ = Edit(this, "LongitudeEdit", t.Longitude);
  utc_ = Edit(this, "DiffrentUTCEdit", t.DiffrentUTC);
  // The list keeps UTC minus local time, the opposite sign of the usual "UTC-5".
  utc_->setToolTip(QStringLiteral("UTC minus local time, in hours: 5 for UTC-5, -1 for UTC+1"));
  flag_ = Edit(this, "FlagEdit", t.Flag);
  adif_ = Edit(this, "ADIFEdit", t.ADIF);

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("Country name:"), name_);
  fields->addRow(QStringLiteral("Main prefix:"), mainPrefix_);
  fields->addRow(QStringLiteral("WAZ:"), waz_);
  fields->addRow(QStringLiteral("ITU:"), itu_);
  fields->addRow(QStringLiteral("Continent:"), continent_);
  fields->addRow(QStringLiteral("Latitude:"), latitude_);
  fields->addRow(QStringLiteral("Longitude"), longitude_);
  fields->addRow(QStringLiteral("Diffrent from UTC:"), utc_);
  fields->addRow(QStringLiteral("Flag numer:"), flag_);
  fields->addRow(QStringLiteral("ADIF:"), adif_);

  auto* prefixes = new QGroupBox(QStringLiteral("Prefix list:"), this);
  entry_ = Edit(prefixes, "PrefixEdit", QString());
  list_ = new QListWidget(prefixes);
  list_->setObjectName(QStringLiteral("PrefixListBox"));
  // Several prefixes can be selected, and DeletePrefix removes all of them in one call.
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* add = new QPushButton(QStringLiteral("Add prefix"), prefixes);
  add->setObjectName(QStringLiteral("AddPrefixButton"));
  // Without auto-default, Enter in the dialog reaches OK rather than the focused Add or Delete
  // button.
  add->setAutoDefault(false);
  auto* remove = new QPushButton(QStringLiteral("Delete prefix"), prefixes);
  remove->setObjectName(QStringLiteral("DeletePrefixButton"));
  remove->setAutoDefault(false);
  connect(add, &QPushButton::clicked, this, &TEditRecordForm::AddPrefix);
  connect(remove, &QPushButton::clicked, this, &TEditRecordForm::DeletePrefix);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(remove);
  auto* prefixLayout = new QVBoxLayout(prefixes);
  prefixLayout->addWidget(entry_);
  prefixLayout->addLayout(buttons);
  prefixLayout->addWidget(list_);

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->setObjectName(QStringLiteral("ButtonBox"));
  connect(box, &QDialogButtonBox::accepted, this, &TEditRecordForm::accept);
  connect(box, &QDialogButtonBox::rejected, this, &TEditRecordForm::reject);

  auto* columns = new QHBoxLayout;
  // The fields get three parts of the width and the prefix box two.
  columns->addLayout(fields, 3);
  columns->addWidget(prefixes, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addWidget(box);

  // The window opens with an empty entry field and the record's list.
  FillList();
  name_->setFocus();
}

// Each refresh clears the widget and copies the edit's current list, which drops any selection.
void TEditRecordForm::FillList() {
  list_->clear();
  list_->addItems(edit_->Prefixes());
}

void TEditRecordForm::AddPrefix() {
  // The entry is cleared only when the edit accepts the text, so rejected text stays for
  // correcting. Focus returns to the entry in both cases.
  if (edit_->AddPrefix(entry_->text())) {
    FillList();
    // Selects the last row. With three prefixes this is row 2.
    list_->setCurrentRow(int(edit_->Prefixes().size()) - 1);
    entry_->clear();
  }
  entry_->setFocus();
}

void TEditRecordForm::DeletePrefix() {
  std::vector<int> rows;
  // Rows are passed in the order selectedItems yields them, which is not sorted.
  for (const QListWidgetItem* item : list_->selectedItems()) rows.push_back(list_->row(item));
  // With nothing selected, the edit is not called and the list is left as it was.
  if (rows.empty()) return;
  edit_->DeletePrefixes(rows);
  FillList();
}

// The values follow the order TRecordTexts takes them, with MainPrefix eighth, not the layout
// order. An unselected continent gives an empty string.
TRecordTexts TEditRecordForm::Texts() const {
  return {name_->text(),      waz_->text(), itu_->text(),        continent_->currentText(), latitude_->text(),
          longitude_->text(), utc_->text(), mainPrefix_->text(), flag_->text(),             adif_->text()};
}

void TEditRecordForm::accept() {
  // When Accept refuses the texts, the dialog stays open with the typed values.
  if (edit_->Accept(Texts())) QDialog::accept();
}

void TEditRecordForm::reject() {
  // The edit is cancelled before the dialog closes. Esc, the Cancel button and reject() all come
  // through here.
  edit_->Cancel();
  QDialog::reject();
}

}  // namespace ostrel
