/*
 * Edits a band and mode selection as two lists of check boxes, one item for each known band or
 * mode. An item starts ticked when the incoming choice shows it. Choice copies the incoming choice
 * and replaces only its band and mode lists with the names ticked now, in the order of the full
 * lists.
 */
#include "qso/ui/ChooseBandModeDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

namespace {
// Names in shown that are not in all get no item, so they are absent from what Checked later
// returns.
void Fill(QListWidget* list, const QStringList& all, const QStringList& shown) {
  for (const QString& name : all) {
    auto* item = new QListWidgetItem(name, list);
    // Items are checkable but not selectable, so the ticks are the only state they carry.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(shown.contains(name) ? Qt::Checked : Qt::Unchecked);
  }
}

QStringList Checked(const QListWidget* list) {
  QStringList names;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked) names << list->item(i)->text();
  return names;
}
}  // namespace

TChooseBandModeDialog::TChooseBandModeDialog(const TBandModeChoice& choice, QWidget* parent)
    : QDialog(parent), choice_(choice), bands_(new QListWidget(this)), modes_(new QListWidget(this)) {
  setObjectName(QStringLiteral("ChooseForm"));
  setWindowTitle(QStringLiteral("Choose"));
  Fill(bands_, choice.allBands, choice.bands);
  Fill(modes_, choice.allModes, choice.modes);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Bands"), this), 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("Modes"), this), 0, 1);
  layout->addWidget(bands_, 1, 0);
  layout->addWidget(modes_, 1, 1);
  layout->addWidget(buttons, 2, 0, 1, 2);
  resize(360, 420);
}

TBandModeChoice TChooseBandModeDialog::Choice() const {
  // Starting from the stored copy keeps every other member of the choice as it came in.
  TBandModeChoice c = choice_;
  c.bands = Checked(bands_);
  c.modes = Checked(modes_);
  return c;
}
