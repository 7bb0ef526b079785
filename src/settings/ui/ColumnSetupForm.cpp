#include "settings/ui/ColumnSetupForm.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

std::vector<TColumnChoice> CurrentColumns(const QTableView* grid) {
  std::vector<TColumnChoice> out;
  const QHeaderView* header = grid->horizontalHeader();
  const QAbstractItemModel* model = grid->model();
  if (!model) return out;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    TColumnChoice c;
    c.logical = logical;
    c.caption = model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    c.visible = !header->isSectionHidden(logical);
    c.width = header->sectionSize(logical);
    if (c.width <= 0) c.width = header->defaultSectionSize();
    out.push_back(c);
  }
  return out;
}

void ApplyColumns(QTableView* grid, std::vector<TColumnChoice> columns) {
  QHeaderView* header = grid->horizontalHeader();
  if (columns.empty()) return;
  if (std::none_of(columns.begin(), columns.end(), [](const TColumnChoice& c) { return c.visible; }))
    columns.front().visible = true;
  for (int visual = 0; visual < static_cast<int>(columns.size()); ++visual) {
    const TColumnChoice& c = columns[static_cast<size_t>(visual)];
    if (c.logical < 0 || c.logical >= header->count()) continue;
    header->moveSection(header->visualIndex(c.logical), visual);
    header->setSectionHidden(c.logical, !c.visible);
    if (c.visible && c.width > 0) header->resizeSection(c.logical, c.width);
  }
}

TColumnSetupForm::TColumnSetupForm(QTableView* grid, QWidget* parent)
    : QDialog(parent), grid_(grid), list_(new QTableWidget(this)) {
  setObjectName(QStringLiteral("ColumnSetupForm"));
  setWindowTitle(QStringLiteral("Setup columns"));
  list_->setObjectName(QStringLiteral("ColumnList"));
  list_->setColumnCount(2);
  list_->setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Width")});
  list_->verticalHeader()->hide();
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->horizontalHeader()->setStretchLastSection(true);
  auto* up = new QPushButton(QStringLiteral("Up"), this);
  up->setObjectName(QStringLiteral("UpButton"));
  auto* down = new QPushButton(QStringLiteral("Down"), this);
  down->setObjectName(QStringLiteral("DownButton"));
  connect(up, &QPushButton::clicked, this, [this] { MoveRow(list_->currentRow(), -1); });
  connect(down, &QPushButton::clicked, this, [this] { MoveRow(list_->currentRow(), 1); });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* side = new QVBoxLayout;
  side->addWidget(up);
  side->addWidget(down);
  side->addStretch();
  auto* row = new QHBoxLayout;
  row->addWidget(list_, 1);
  row->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
  Fill(CurrentColumns(grid));
  resize(320, 360);
}

void TColumnSetupForm::Fill(const std::vector<TColumnChoice>& columns) {
  list_->setRowCount(static_cast<int>(columns.size()));
  logical_.clear();
  for (int r = 0; r < static_cast<int>(columns.size()); ++r) {
    const TColumnChoice& c = columns[static_cast<size_t>(r)];
    logical_.push_back(c.logical);
    auto* name = new QTableWidgetItem(c.caption);
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    name->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
    list_->setItem(r, 0, name);
    auto* width = new QSpinBox(list_);
    width->setRange(10, 2000);
    width->setValue(std::clamp(c.width, 10, 2000));
    list_->setCellWidget(r, 1, width);
  }
}

std::vector<TColumnChoice> TColumnSetupForm::Choice() const {
  std::vector<TColumnChoice> out;
  for (int r = 0; r < list_->rowCount(); ++r) {
    TColumnChoice c;
    c.logical = logical_[static_cast<size_t>(r)];
    c.caption = list_->item(r, 0)->text();
    c.visible = list_->item(r, 0)->checkState() == Qt::Checked;
    c.width = static_cast<QSpinBox*>(list_->cellWidget(r, 1))->value();
    out.push_back(c);
  }
  return out;
}

void TColumnSetupForm::MoveRow(int row, int step) {
  const int to = row + step;
  if (row < 0 || to < 0 || to >= list_->rowCount()) return;
  std::vector<TColumnChoice> columns = Choice();
  std::swap(columns[static_cast<size_t>(row)], columns[static_cast<size_t>(to)]);
  Fill(columns);
  list_->setCurrentCell(to, 0);
}

void TColumnSetupForm::accept() {
  ApplyColumns(grid_, Choice());
  QDialog::accept();
}
