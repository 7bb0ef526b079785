/*
 * Picks a general or contest configuration from two lists, filled from Configs/General and
 * Configs/Contest and each headed by "Default". The two lists act as one selection: pressing or
 * moving in one clears the other's selection and sets lastContest_. TakeSelection uses
 * lastContest_ to decide which list to read. chosen_ starts as the general Default and changes
 * only on OK or a double-click with a selection. Every close passes through done, which writes the
 * "show next time" flag. The context menu creates, copies or deletes configurations and then
 * refills both lists.
 */
#include "app/ui/SelectLogTypeForm.h"

#include "common/DataFolder.h"
#include "common/Messages.h"
#include "settings/TvIniFile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>

namespace {
// The trailing slash is added here, so the flag calls get a folder path ending in '/'.
QString ConfigsFolder(const QString& dataFolder) { return ResolveInFolder(dataFolder, QStringLiteral("Configs")) + '/'; }
}  // namespace

TSelectLogTypeForm::TSelectLogTypeForm(const QString& dataFolder, QWidget* parent)
    : QDialog(parent),
      dataFolder_(dataFolder),
      general_(new QListWidget(this)),
      contest_(new QListWidget(this)),
      showNext_(new QCheckBox(QStringLiteral("Show next time"), this)) {
  setObjectName(QStringLiteral("SelectLogTypeForm"));
  setWindowTitle(QStringLiteral("Select log type"));
  general_->setObjectName(QStringLiteral("GeneralListBox"));
  contest_->setObjectName(QStringLiteral("ContestListBox"));
  showNext_->setObjectName(QStringLiteral("ShowNextTimeCheckBox"));
  // Both configuration folders are created up front, before Refill lists them.
  EnsureFolder(ResolveInFolder(dataFolder_, QStringLiteral("Configs/Contest")));
  EnsureFolder(ResolveInFolder(dataFolder_, QStringLiteral("Configs/General")));
  // The box starts checked when the flag already exists, so leaving it alone keeps the setting
  // through done.
  showNext_->setChecked(TTvIniFile::FlagExists(ConfigsFolder(dataFolder_), QStringLiteral("SelectLogType")));
  // This is set before any list is filled, so closing without a selection still returns the
  // general Default.
  chosen_ = ConfigFilesFor(false, QStringLiteral("Default"), dataFolder_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("General log configs"), this), 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("Contest log configs"), this), 0, 1);
  layout->addWidget(general_, 1, 0);
  layout->addWidget(contest_, 1, 1);
  layout->addWidget(showNext_, 2, 0);
  layout->addWidget(buttons, 2, 1);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    TakeSelection();
    accept();
  });
  for (QListWidget* list : {general_, contest_}) {
    // Worked out once per list, so each lambda below knows which side it belongs to.
    const bool contest = list == contest_;
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& pos) { ContextMenu(list, pos); });
    // Entering one list clears the selection of the other.
    connect(list, &QListWidget::itemPressed, this, [this, contest] {
      lastContest_ = contest;
      (contest ? general_ : contest_)->clearSelection();
    });
    // currentRowChanged covers moves by keyboard; a row of -1 (no current row) is ignored so it
    // does not switch sides.
    connect(list, &QListWidget::currentRowChanged, this, [this, contest](int row) {
      if (row < 0) return;
      lastContest_ = contest;
      (contest ? general_ : contest_)->clearSelection();
    });
    // A double-click follows a press, which has already pointed lastContest_ at this list, so
    // TakeSelection reads the clicked list.
    connect(list, &QListWidget::itemDoubleClicked, this, [this] {
      TakeSelection();
      accept();
    });
  }
  Refill();
  resize(460, 300);
  // Shown before the main window: the middle of the screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

void TSelectLogTypeForm::Refill() {
  for (QListWidget* list : {general_, contest_}) {
    // Signals are blocked while refilling, so clearing and adding items does not run the handlers
    // connected in the constructor. lastContest_ and the current row are then set by hand.
    const QSignalBlocker block(list);
    list->clear();
    list->addItem(QStringLiteral("Default"));
    list->addItems(ListConfigs(list == contest_, dataFolder_));
  }
  lastContest_ = false;
  // After every refill the general Default is the current row, and the general list is the side
  // TakeSelection reads.
  general_->setCurrentRow(0);
}

void TSelectLogTypeForm::TakeSelection() {
  QListWidget* list = lastContest_ ? contest_ : general_;
  const QList<QListWidgetItem*> selected = list->selectedItems();
  if (selected.isEmpty()) return;  // an empty selection does nothing
  chosen_ = ConfigFilesFor(lastContest_, selected.first()->text(), dataFolder_);
}

TConfigFiles TSelectLogTypeForm::Chosen() const { return chosen_; }

void TSelectLogTypeForm::done(int result) {
  // Written on OK, Escape and any other close, since all of them go through done.
  TTvIniFile::SetFlag(ConfigsFolder(dataFolder_), QStringLiteral("SelectLogType"), showNext_->isChecked());
  QDialog::done(result);
}

void TSelectLogTypeForm::ContextMenu(QListWidget* list, const QPoint& pos) {
  const bool contest = list == contest_;
  QListWidgetItem* item = list->currentItem();
  // The menu acts on the list's current item, not on the item under the cursor at pos.
  const QString selected = item ? item->text() : QString();
  QMenu menu(this);
  QAction* create = menu.addAction(QStringLiteral("Create new config"));
  QAction* copy = menu.addAction(QStringLiteral("Copy config from ") + selected);
  QAction* remove = menu.addAction(QStringLiteral("Delete config"));
  copy->setEnabled(item != nullptr);
  // Default can be copied but never deleted.
  remove->setEnabled(item != nullptr && selected != QLatin1String("Default"));
  QAction* chosen = menu.exec(list->viewport()->mapToGlobal(pos));
  if (!chosen) return;
  if (chosen == remove) {
    if (!DeleteConfig(contest, selected, dataFolder_))
      ShowMessage(QStringLiteral("Can not delete config ") + selected, QStringLiteral("Error!"));
  } else {
    const QString name = QInputDialog::getText(this, QStringLiteral("Config name"), QStringLiteral("Name:"));
    // Cancelling the input dialog gives an empty name, which returns here without refilling.
    if (name.isEmpty()) return;
    const bool ok = chosen == create ? CreateConfig(contest, name, dataFolder_)
                                     : CopyConfig(contest, selected, name, dataFolder_);
    if (!ok) ShowMessage(QStringLiteral("Can not create config ") + name, QStringLiteral("Error!"));
  }
  // Refilling resets the lists: the operator's previous current row is lost and the general
  // Default becomes current again.
  Refill();
}
