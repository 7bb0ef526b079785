#include "app/ui/ToolForms.h"

#include "callsign/FlagPictures.h"
#include "common/FormatSettings.h"
#include "log/DataMod.h"
#include "settings/LanguageFile.h"
#include "callsign/ui/FlagColumn.h"
#include "common/ui/GridWheel.h"
#include "table/TarnModel.h"

#include <QAction>
#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

TGridForm::TGridForm(TDataMod* dataMod, TTvIniFile* view, QWidget* owner)
    : TToolForm(QStringLiteral("Grid"), view, owner), grid_(new QTableView(this)) {
  setWindowTitle(QStringLiteral("Log window"));
  grid_->setObjectName(QStringLiteral("DBGrid"));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setAlternatingRowColors(true);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  if (dataMod) {
    // Column titles in the program's language (the field names stay in the files).
    if (dataMod->LogTable.Active())
      for (int i = 0; i < dataMod->LogTable.FieldCount(); ++i)
        if (TField* f = dataMod->LogTable.Fields(i)) f->DisplayLabel = TranslateMessage(f->DisplayName());
    model_ = new TTarnTableModel(&dataMod->LogTable, this);
    // QSL sent/received and the other yes/no fields read as check marks.
    model_->SetBooleansAsCheckMarks(true);
    grid_->setModel(model_);
    InstallOneRowWheel(grid_, [dataMod] { return dataMod->LogTable.Active(); });
    // The Flag column shows the country's flag picture.
    InstallFlagColumn(grid_, ProgramFlagPictures(), QStringLiteral("FlagNumer"), [this](int column) {
      TField* f = model_->FieldOfColumn(column);
      return f ? f->FieldName() : QString();
    });
    // The grid's current row and the log's current record follow each other, starting
    // from the log's (a view given no current row would take the first and move the log).
    if (dataMod->LogTable.Active() && !dataMod->LogTable.IsEmpty())
      grid_->setCurrentIndex(model_->index(dataMod->LogTable.RecNo() - 1, 0));
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [dataMod](const QModelIndex& current) {
              TTarnDataset& log = dataMod->LogTable;
              if (current.isValid() && log.Active() && log.RecNo() != current.row() + 1) {
                log.CheckBrowseMode();
                log.SetRecNo(current.row() + 1);
              }
            });
    connect(model_, &TTarnTableModel::CurrentRowChanged, this, [this](int row) {
      if (row >= 0 && row < model_->rowCount() && grid_->currentIndex().row() != row)
        ShowRow(model_->index(row, std::max(0, grid_->currentIndex().column())), false);
    });
    // A new contact becomes the current row once its row is there, and is scrolled into
    // sight (the log names it current before the view has the row).
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this, dataMod](const QModelIndex&, int first, int last) {
      TTarnDataset& log = dataMod->LogTable;
      const int row = log.Active() ? log.RecNo() - 1 : -1;
      if (row < first || row > last) return;
      const QModelIndex index = model_->index(row, std::max(0, grid_->currentIndex().column()));
      ShowRow(index, true);
    });
    // A filter or a new order rebuilds the view: the grid takes the log's current record
    // again and scrolls to it, so a search hit is in sight.
    connect(model_, &QAbstractItemModel::modelReset, this, [this, dataMod] {
      TTarnDataset& log = dataMod->LogTable;
      if (!log.Active() || log.IsEmpty()) return;
      const QModelIndex index = model_->index(log.RecNo() - 1, std::max(0, grid_->currentIndex().column()));
      if (!index.isValid()) return;
      ShowRow(index, true);
    });
  }
  auto* showOnMaps = new QAction(QStringLiteral("Show selected QSOs on maps"), grid_);
  showOnMaps->setObjectName(QStringLiteral("ShowOnMapsMenu"));
  connect(showOnMaps, &QAction::triggered, this, [this] { emit ShowSelectedOnMaps(SelectedCalls()); });
  grid_->addAction(showOnMaps);
  grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid_);
  resize(760, 320);
}

void TGridForm::ShowRow(const QModelIndex& index, bool scroll) {
  // The row the log moved to is the one selection, whatever keys are held at the moment (a
  // Ctrl+Enter that saved a contact must not add its row to the selection).
  grid_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (scroll) grid_->scrollTo(index);
}

QStringList TGridForm::SelectedCalls() const {
  QStringList calls;
  if (!model_ || !grid_->selectionModel()) return calls;
  int callColumn = -1;
  for (int c = 0; c < model_->columnCount(); ++c) {
    TField* f = model_->FieldOfColumn(c);
    if (f && f->FieldName().compare(QLatin1String("Call"), Qt::CaseInsensitive) == 0) callColumn = c;
  }
  if (callColumn < 0) return calls;
  QModelIndexList rows = grid_->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& r : rows) {
    const QString call = model_->data(model_->index(r.row(), callColumn)).toString().trimmed();
    if (!call.isEmpty()) calls << call;
  }
  return calls;
}

TClockForm::TClockForm(TTvIniFile* view, QWidget* owner)
    : TToolForm(QStringLiteral("Clock"), view, owner),
      utc_(new QLabel(this)),
      local_(new QLabel(this)),
      timer_(new QTimer(this)) {
  setWindowTitle(QStringLiteral("Clock"));
  QFont big = utc_->font();
  big.setPointSizeF(big.pointSizeF() * 2);
  big.setBold(true);
  utc_->setFont(big);
  utc_->setAlignment(Qt::AlignCenter);
  local_->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(utc_);
  layout->addWidget(local_);
  connect(timer_, &QTimer::timeout, this, &TClockForm::Tick);
  timer_->start(1000);
  Tick();
  resize(220, 100);
}

void TClockForm::Tick() {
  const QDateTime now = QDateTime::currentDateTime();
  utc_->setText(QStringLiteral("UTC ") + now.toUTC().toString(QStringLiteral("HH:mm:ss")));
  local_->setText(now.toString(ShortDateFormat()) + QStringLiteral("  ") + now.toString(QStringLiteral("HH:mm:ss")));
}

void RegisterShellToolForms(std::function<TDataMod*()> dataMod, std::function<void(TGridForm*)> created) {
  RegisterToolForm(QStringLiteral("Grid"), [dataMod, created](TTvIniFile* view, QWidget* owner) -> TToolForm* {
    auto* form = new TGridForm(dataMod ? dataMod() : nullptr, view, owner);
    if (created) created(form);
    return form;
  });
  RegisterToolForm(QStringLiteral("Clock"), [](TTvIniFile* view, QWidget* owner) -> TToolForm* {
    return new TClockForm(view, owner);
  });
}
