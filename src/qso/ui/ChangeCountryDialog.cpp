/*
 * Shows a dialog where the operator picks a country for one or more contacts. The grid lists every
 * country of a shared country list, and the edits on the right hold the country prefix, WAZ, ITU
 * and prefix that will be applied. The edits start from the contact's current values. Selecting a
 * grid row copies that row's prefix and zones into them through TakeRow and ticks "Change call
 * data". Choice reads the edits back, trimmed, upper-cased and clamped, once the dialog closes.
 */
#include "qso/ui/ChangeCountryDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

// Rebuilds the grid from scratch, so it can be called again on a filled grid. Row n shows the n-th
// country of the list in its stored order, and every cell is plain text.
void FillCountryGrid(QTableWidget* grid, const TCountryList& list) {
  // clear() also drops the header labels, which is why they are set again right after it.
  grid->clear();
  grid->setColumnCount(4);
  grid->setHorizontalHeaderLabels({QStringLiteral("Prefix"), QStringLiteral("Country name"), QStringLiteral("WAZ"),
                                   QStringLiteral("ITU")});
  const auto& countries = list.Countries();
  grid->setRowCount(static_cast<int>(countries.size()));
  for (int row = 0; row < grid->rowCount(); ++row) {
    const TCountryData& c = countries[static_cast<size_t>(row)];
    const QString cells[] = {c.MainPrefix, c.Name, QString::number(c.WAZ), QString::number(c.ITU)};
    for (int col = 0; col < 4; ++col) {
      auto* item = new QTableWidgetItem(cells[col]);
      // Without Qt::ItemIsEditable no editor opens on a cell; values leave the grid only through
      // TakeRow.
      item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
      grid->setItem(row, col, item);
    }
  }
}

TChangeCountryDialog::TChangeCountryDialog(std::shared_ptr<const TCountryList> list, const TContactCountry& current,
                                           QWidget* parent)
    : QDialog(parent),
      list_(std::move(list)),
      grid_(new QTableWidget(this)),
      country_(new QLineEdit(current.Country, this)),
      waz_(new QLineEdit(QString::number(current.WAZ), this)),
      itu_(new QLineEdit(QString::number(current.ITU), this)),
      prefix_(new QLineEdit(current.Prefix, this)),
      changeCallData_(new QCheckBox(QStringLiteral("Change call data"), this)) {
  setObjectName(QStringLiteral("ChangeCountryForm"));
  setWindowTitle(QStringLiteral("Change country for QSO(s)"));
  auto* call = new QLabel(current.Call, this);
  QFont big = call->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.4);
  call->setFont(big);
  FillCountryGrid(grid_, *list_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  grid_->setColumnWidth(0, 70);
  grid_->setColumnWidth(2, 48);
  grid_->setColumnWidth(3, 48);
  // Only the new current row is taken from the signal, so moving the cursor with the arrow keys
  // fills the edits just as a click does.
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) { TakeRow(row); });
  for (QLineEdit* e : {waz_, itu_}) {
    // Each validator is parented to its edit and deleted with it; its range matches the quint16
    // that Choice produces.
    e->setValidator(new QIntValidator(0, 65535, e));
    e->setMaximumWidth(70);
  }
  country_->setMaxLength(10);
  prefix_->setMaxLength(10);
  for (QLineEdit* e : {country_, prefix_})
    connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
      const int at = e->cursorPosition();
      e->setText(t.toUpper());
      e->setCursorPosition(at);
    });
  changeCallData_->setChecked(current.Spec);
  // Start on the contact's country.
  for (int row = 0; row < grid_->rowCount(); ++row)
    if (grid_->item(row, 0)->text() == current.Country) {
      // Blocking the grid's signals keeps TakeRow from running for this preselection, so the edits
      // and the check box keep the contact's own values until the operator picks a row.
      const QSignalBlocker block(grid_);
      grid_->setCurrentCell(row, 0);
      grid_->scrollToItem(grid_->item(row, 0), QAbstractItemView::PositionAtCenter);
      break;
    }

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Country:"), country_);
  form->addRow(QStringLiteral("WAZ:"), waz_);
  form->addRow(QStringLiteral("ITU:"), itu_);
  form->addRow(QStringLiteral("Prefix:"), prefix_);
  form->addRow(changeCallData_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* right = new QVBoxLayout;
  right->addWidget(call);
  right->addLayout(form);
  right->addStretch();
  right->addWidget(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(grid_, 1);
  layout->addLayout(right);
  resize(620, 420);
}

void TChangeCountryDialog::TakeRow(int row) {
  // A row of -1 (no current cell) or one past the end leaves the edits as they are.
  if (row < 0 || row >= grid_->rowCount()) return;
  country_->setText(grid_->item(row, 0)->text());
  waz_->setText(grid_->item(row, 2)->text());
  itu_->setText(grid_->item(row, 3)->text());
  // Picking a country from the grid always ticks "Change call data"; the operator can untick it
  // afterwards.
  changeCallData_->setChecked(true);
}

TManualCountry TChangeCountryDialog::Choice() const {
  TManualCountry c;
  c.changeCallData = changeCallData_->isChecked();
  c.Country = country_->text().trimmed().toUpper();
  // toInt gives 0 for empty or non-numeric text, and the clamp keeps the cast from wrapping: -3
  // becomes 0 and 70000 becomes 65535.
  c.WAZ = static_cast<quint16>(std::clamp(waz_->text().toInt(), 0, 65535));
  c.ITU = static_cast<quint16>(std::clamp(itu_->text().toInt(), 0, 65535));
  c.Prefix = prefix_->text().trimmed().toUpper();
  return c;
}
