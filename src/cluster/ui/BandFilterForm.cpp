#include "cluster/ui/BandFilterForm.h"

#include "settings/TvIniFile.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("BandFilter");
}

TBandFilterForm::TBandFilterForm(const QStringList& entries, const TTvIniFile& ini, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("BandFilterForm"));
  setWindowTitle(QStringLiteral("Select visible Bands"));
  list_ = new QListWidget;
  for (const QString& e : entries) {
    auto* item = new QListWidgetItem(e, list_);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(ini.ReadBool(kSection, e, false) ? Qt::Checked : Qt::Unchecked);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  resize(240, 420);
}

void TBandFilterForm::WriteTicks(TTvIniFile& ini) const {
  for (int i = 0; i < list_->count(); ++i)
    ini.WriteBool(kSection, list_->item(i)->text(), list_->item(i)->checkState() == Qt::Checked);
}
