/*
 * Builds the pick list for an entry field from a title, code/description rows and the field's
 * current value. It reports the code of the row that is current when the dialog closes. The table
 * is read-only with single row selection, and a double click accepts just like OK.
 */
#include "qso/ui/ChoiceListDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

TChoiceListDialog::TChoiceListDialog(const TEntryChoiceList& list, QWidget* parent) : QDialog(parent) {
  setWindowTitle(list.title);
  setObjectName(QStringLiteral("ChoiceListForm"));
  auto* layout = new QVBoxLayout(this);
  table_ = new QTableWidget(int(list.rows.size()), 2, this);
  table_->setObjectName(QStringLiteral("ChoiceGrid"));
  table_->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Description")});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  // The first row is the default start. A code equal to the current value, ignoring case, replaces
  // it, and with duplicate codes the last match wins. With no rows nothing is selected.
  int start = list.rows.empty() ? -1 : 0;
  for (int row = 0; row < int(list.rows.size()); ++row) {
    const auto& [code, description] = list.rows[size_t(row)];
    table_->setItem(row, 0, new QTableWidgetItem(code));
    table_->setItem(row, 1, new QTableWidgetItem(description));
    if (!list.current.isEmpty() && code.compare(list.current, Qt::CaseInsensitive) == 0) start = row;
  }
  if (start >= 0) table_->selectRow(start);
  table_->resizeColumnToContents(0);
  layout->addWidget(table_);
  // The double-click signal's row and column arguments are dropped; accept() reads nothing from
  // them, and Chosen uses the current row.
  connect(table_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(420, 360);
}

QString TChoiceListDialog::Chosen() const {
  const int row = table_->currentRow();
  // Covers both no current row and a row without a code item, giving an empty string that the
  // caller treats as no choice.
  return row >= 0 && table_->item(row, 0) ? table_->item(row, 0)->text() : QString();
}
