#include "cluster/ui/TelnetScriptForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kFieldSize = 100;

// Prompt and answer cells hold at most 100 characters; answers are masked unless shown.
class TScriptDelegate : public QStyledItemDelegate {
 public:
  TScriptDelegate(const bool& shown, QObject* parent) : QStyledItemDelegate(parent), shown_(shown) {}
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == 1 && !shown_) option->text = QString(option->text.size(), QChar(0x2022));
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    auto* e = new QLineEdit(parent);
    e->setMaxLength(kFieldSize);
    if (index.column() == 1 && !shown_) e->setEchoMode(QLineEdit::Password);
    (void)option;
    return e;
  }

 private:
  const bool& shown_;
};

}  // namespace

TTelnetScriptForm::TTelnetScriptForm(const std::vector<TScriptLine>& script, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TelnetScriptForm"));
  setWindowTitle(QStringLiteral("Telnet script"));
  grid_ = new QTableWidget(0, 2);
  grid_->setHorizontalHeaderLabels({QStringLiteral("Promt"), QStringLiteral("Responce")});
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid_->verticalHeader()->hide();
  grid_->setItemDelegate(new TScriptDelegate(shown_, grid_));
  for (const TScriptLine& l : script) AddRow(l);
  auto* add = new QPushButton(QStringLiteral("Add"));
  connect(add, &QPushButton::clicked, this, [this] {
    AddRow({});
    grid_->setCurrentCell(grid_->rowCount() - 1, 0);
  });
  auto* remove = new QPushButton(QStringLiteral("Delete"));
  connect(remove, &QPushButton::clicked, this, [this] {
    if (grid_->currentRow() >= 0) grid_->removeRow(grid_->currentRow());
  });
  auto* show = new QCheckBox(QStringLiteral("Show answers"));
  connect(show, &QCheckBox::toggled, this, [this](bool on) {
    shown_ = on;
    grid_->viewport()->update();
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  auto* row = new QHBoxLayout;
  row->addWidget(add);
  row->addWidget(remove);
  row->addWidget(show);
  row->addStretch();
  row->addWidget(buttons);
  layout->addLayout(row);
  resize(520, 300);
}

void TTelnetScriptForm::AddRow(const TScriptLine& line) {
  const int r = grid_->rowCount();
  grid_->insertRow(r);
  grid_->setItem(r, 0, new QTableWidgetItem(line.prompt.left(kFieldSize)));
  grid_->setItem(r, 1, new QTableWidgetItem(line.response.left(kFieldSize)));
}

std::vector<TScriptLine> TTelnetScriptForm::Script() const {
  std::vector<TScriptLine> out;
  for (int r = 0; r < grid_->rowCount(); ++r) {
    auto text = [&](int c) { return grid_->item(r, c) ? grid_->item(r, c)->text().left(kFieldSize) : QString(); };
    if (text(0).isEmpty()) continue;
    out.push_back({text(0), text(1)});
  }
  return out;
}
