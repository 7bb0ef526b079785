/*
 * Edits the period-bound prefix rules in a grid that shows the rules table through a model, and
 * runs the rules over the log. AddRule and DeleteRule work on the table directly, moving its
 * record cursor to match the grid row. Go hands the table and a progress sink to the supplied
 * callback and shows progress in the window title. It emits Finished when the callback returns.
 */
#include "qso/ui/NotStandardCallForm.h"

#include "common/Messages.h"
#include "table/TarnModel.h"

#include <QCoreApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

TNotStandardCallPanel::TNotStandardCallPanel(TTarnTable* rules, TGo go, QWidget* parent)
    : QWidget(parent), rules_(rules), go_(std::move(go)), grid_(new QTableView(this)),
      model_(new TTarnTableModel(rules, this)) {
  setObjectName(QStringLiteral("NotStandardCallPanel"));
  grid_->setObjectName(QStringLiteral("RulesGrid"));
  grid_->setModel(model_);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // Every edit trigger opens an editor, so typing into a cell or selecting it starts editing at
  // once.
  grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
  auto* add = new QPushButton(QStringLiteral("Add"), this);
  auto* del = new QPushButton(QStringLiteral("Delete"), this);
  auto* goButton = new QPushButton(QStringLiteral("Go"), this);
  goButton->setObjectName(QStringLiteral("GoButton"));
  connect(add, &QPushButton::clicked, this, &TNotStandardCallPanel::AddRule);
  connect(del, &QPushButton::clicked, this, &TNotStandardCallPanel::DeleteRule);
  connect(goButton, &QPushButton::clicked, this, &TNotStandardCallPanel::Go);
  auto* remove = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), this);
  // The shortcut works while the focus is in the panel or any of its children, the grid included.
  remove->setContext(Qt::WidgetWithChildrenShortcut);
  connect(remove, &QShortcut::activated, this, &TNotStandardCallPanel::DeleteRule);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(del);
  buttons->addStretch();
  buttons->addWidget(goButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  layout->addLayout(buttons);
}

void TNotStandardCallPanel::AddRule() {
  // A closed table takes no new rules.
  if (!rules_->Active()) return;
  // A new rule starts as a whole-today period; the prefixes are typed into the grid.
  try {
    rules_->Append();
    rules_->FieldByName(QStringLiteral("FromPeriod"))->SetValue(QDate::currentDate());
    rules_->FieldByName(QStringLiteral("ToPeriod"))->SetValue(QDate::currentDate());
    rules_->Post();
  } catch (const ETarnError& e) {
    // On a failed Append, field write or Post, the appended record is discarded before the message
    // is shown, and no row is selected.
    rules_->Cancel();
    ShowMessage(e.Message(), QStringLiteral("Error"));
    return;
  }
  // RecNo counts from 1 and grid rows from 0. The row is taken from the record the cursor stands
  // on after Post, and its first column opens for typing.
  const int row = rules_->RecNo() - 1;
  grid_->setCurrentIndex(model_->index(row, 0));
  grid_->edit(model_->index(row, 0));
}

void TNotStandardCallPanel::DeleteRule() {
  const QModelIndex at = grid_->currentIndex();
  if (!rules_->Active() || !at.isValid()) return;
  // Grid rows count from 0 and record numbers from 1, so grid row 0 is record 1.
  rules_->SetRecNo(at.row() + 1);
  rules_->Delete();
}

void TNotStandardCallPanel::Go() {
  // Without a callback "Go" does nothing and Finished is not emitted.
  if (!go_) return;
  QWidget* window = this->window();
  const QString caption = window->windowTitle();
  // The sink rewrites the title on every record, for example "150 of 450 QSOs". Pending events are
  // processed every 200th record and on the last one (200, 400 and 450 for a count of 450),
  // leaving user input queued while the run goes on.
  go_(*rules_, [window](int recNo, int count) {
    window->setWindowTitle(QString::number(recNo) + QStringLiteral(" of ") + QString::number(count) +
                           QStringLiteral(" QSOs"));
    if (recNo % 200 == 0 || recNo == count) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  // Puts back the title saved before the run.
  window->setWindowTitle(caption);
  emit Finished();
}
