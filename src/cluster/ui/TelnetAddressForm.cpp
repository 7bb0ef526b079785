#include "cluster/ui/TelnetAddressForm.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr qint64 kMaxTextFile = 1024 * 1024;  // a server list is a few kilobytes
}

TTelnetAddressForm::TTelnetAddressForm(const std::vector<TTelnetServer>& servers, const QString& dataFolder,
                                       QWidget* parent)
    : QDialog(parent), dataFolder_(dataFolder) {
  setObjectName(QStringLiteral("TelnetAddressForm"));
  setWindowTitle(QStringLiteral("Telnet address setup"));
  grid_ = new QTableWidget(0, 4);
  grid_->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("Port"),
                                    QStringLiteral("Use")});
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->verticalHeader()->hide();
  for (const TTelnetServer& s : servers) AddRow(s);
  auto* add = new QPushButton(QStringLiteral("Add"));
  connect(add, &QPushButton::clicked, this, [this] {
    AddRow({QString(), QString(), 23, true});
    grid_->setCurrentCell(grid_->rowCount() - 1, 0);
  });
  auto* convert = new QPushButton(QStringLiteral("Convert telnets from txt file"));
  convert->setObjectName(QStringLiteral("ConvertButton"));
  connect(convert, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, QString(), dataFolder_, QStringLiteral("*.txt;;*"));
    if (path.isEmpty()) return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    AddFromText(QString::fromLocal8Bit(f.read(kMaxTextFile)));
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  auto* row = new QHBoxLayout;
  row->addWidget(add);
  row->addWidget(convert);
  row->addStretch();
  row->addWidget(buttons);
  layout->addLayout(row);
  resize(520, 360);
}

void TTelnetAddressForm::AddRow(const TTelnetServer& s) {
  const int r = grid_->rowCount();
  grid_->insertRow(r);
  grid_->setItem(r, 0, new QTableWidgetItem(s.name));
  grid_->setItem(r, 1, new QTableWidgetItem(s.address));
  grid_->setItem(r, 2, new QTableWidgetItem(QString::number(s.port)));
  auto* use = new QTableWidgetItem;
  use->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  use->setCheckState(s.use ? Qt::Checked : Qt::Unchecked);
  grid_->setItem(r, 3, use);
}

void TTelnetAddressForm::AddFromText(const QString& text) {
  for (const TTelnetServer& s : ParseTelnetServerText(text)) AddRow(s);
}

std::vector<TTelnetServer> TTelnetAddressForm::Servers() const {
  std::vector<TTelnetServer> out;
  for (int r = 0; r < grid_->rowCount(); ++r) {
    auto text = [&](int c) { return grid_->item(r, c) ? grid_->item(r, c)->text().trimmed() : QString(); };
    bool ok = false;
    const int port = text(2).toInt(&ok);
    if (text(1).isEmpty() || !ok || port < 1 || port > 65535) continue;
    out.push_back({text(0), text(1), port, grid_->item(r, 3) && grid_->item(r, 3)->checkState() == Qt::Checked});
  }
  return out;
}

void TTelnetAddressForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
    if (grid_->currentRow() >= 0) grid_->removeRow(grid_->currentRow());
    return;
  }
  QDialog::keyPressEvent(event);
}
