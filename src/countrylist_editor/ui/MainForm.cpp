#include "countrylist_editor/ui/MainForm.h"

#include "common/Messages.h"
#include "common/ui/WaitForm.h"
#include "countrylist_editor/CountryTable.h"
#include "countrylist_editor/CountryTableFile.h"
#include "countrylist_editor/CtySync.h"
#include "countrylist_editor/RecordEdit.h"
#include "countrylist_editor/ReloadNotice.h"
#include "countrylist_editor/ui/EditRecordForm.h"
#include "countrylist_editor/ui/HelpForm.h"
#include "settings/LanguageFile.h"
#include "settings/ui/WidgetTranslator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace ostrel {

namespace {

// The grid's columns: field, title, width in average characters. The table keeps the
// file's field order; the grid shows the main prefix first. The list stores the time
// offset as UTC minus local time (5 for UTC-5), the opposite sign of the usual "UTC-5": the
// title says so.
const struct {
  const char* field;
  const char* title;
  int width;
} kColumns[] = {{"MainPrefix", "MainPrefix", 10}, {"Name", "Name", 28},           {"WAZ", "WAZ", 5},
                {"ITU", "ITU", 5},                {"Continent", "Cont", 5},        {"Latitude", "Latitude", 9},
                {"Longitude", "Longitude", 10},   {"DiffrentUTC", "UTC - local, h", 13}, {"Flag", "Flag", 6},
                {"ADIF", "ADIF", 6}};

// The progress panel of loading and synchronising: a small always-on-top window whose text
// changes every `step` counts (and at 0), so a long file does not repaint on every line.
class TProgressPanel {
 public:
  // `prefix` ends with ":"; the panel shows it in the interface language, then the count.
  TProgressPanel(QWidget* owner, const QString& prefix)
      : prefix_(Translated(prefix)), form_(owner, TranslateMessage(QStringLiteral("Please wait!"))) {
    form_.setWindowFlag(Qt::WindowStaysOnTopHint);
  }
  void Show(int count) {
    if (count % 50 == 0) form_.SetText(prefix_ + QString::number(count));
  }
  void SetPrefix(const QString& prefix) { prefix_ = Translated(prefix); }

 private:
  static QString Translated(const QString& prefix) { return TranslateMessage(prefix) + u' '; }

  QString prefix_;
  TWaitForm form_;
};

const QString kLoadText = QStringLiteral("Load coutry records:");

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Country editor"));
  // The questions are asked in the interface language (a question made of several lines
  // comes translated line by line).
  Confirm = [this](const QString& text, const QString& caption) {
    return QMessageBox::warning(this, TranslateMessage(caption), TranslateMessage(text),
                                QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  };
  AskSave = [this](const QString& text, const QString& caption) {
    const auto answer = QMessageBox::warning(this, TranslateMessage(caption), TranslateMessage(text),
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return answer == QMessageBox::Yes ? 1 : answer == QMessageBox::No ? 0 : -1;
  };
  ChooseCtyFile = [this] {
    return QFileDialog::getOpenFileName(this, TranslateMessage(QStringLiteral("Synchronize with new cty.dat")),
                                        QString(), QStringLiteral("cty-file (*.dat)"));
  };

  table_.OnCreateFields = [](TTarnDataset& ds) {
    for (const auto& c : kColumns) {
      TField* f = ds.FieldByName(QString::fromLatin1(c.field));
      f->DisplayLabel = TranslateMessage(QString::fromLatin1(c.title));
    }
    ds.FieldByName(QStringLiteral("PrefixList"))->Visible = false;
    // Coordinates as the file holds them.
    for (const char* name : {"Latitude", "Longitude"})
      ds.FieldByName(QString::fromLatin1(name))->DisplayFormat = QStringLiteral("0.00");
    ds.FieldByName(QStringLiteral("DiffrentUTC"))->DisplayFormat = QStringLiteral("0.0");
  };
  auto edited = [this](TTarnDataset&) {
    if (!filling_) unsaved_ = true;
  };
  table_.AfterPost = edited;
  table_.AfterDelete = edited;
  OpenEmptyCountryTable(table_);

  BuildGrid();
  BuildMenus();
  FitInScreen();
  if (auto language = CurrentLanguage()) TranslateWidgetTree(this, *language);
}

void TMainForm::FitInScreen() {
  // 1000 x 600 where there is room; on a small screen, or one with a large scale factor
  // (which divides the pixels the window can use), no larger than the screen's free area
  // less a margin for the frame, and centred in it.
  QSize wanted(1000, 600);
  QScreen* s = screen();
  if (!s) {
    resize(wanted);
    return;
  }
  const QRect area = s->availableGeometry();
  wanted = wanted.boundedTo(area.size() - QSize(40, 60));
  resize(wanted);
  move(area.center() - QPoint(wanted.width() / 2, wanted.height() / 2));
}

TMainForm::~TMainForm() {
  // The grid's model watches the table, so it goes first.
  grid_->setModel(nullptr);
  delete model_;
  model_ = nullptr;
  // Whether or not anything was saved, a running Tovak is told to reload the list.
  SendReloadNotice();
}

void TMainForm::BuildGrid() {
  auto* splitter = new QSplitter(this);
  grid_ = new QTableView(splitter);
  grid_->setObjectName(QStringLiteral("CountryGrid"));
  model_ = new TTarnTableModel(&table_, this);
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->verticalHeader()->hide();
  ArrangeColumns();
  // A reset of the model (loading, synchronising) gives the header its default order again.
  connect(model_, &QAbstractItemModel::modelReset, this, &TMainForm::ArrangeColumns);
  grid_->installEventFilter(this);

  prefixes_ = new QListWidget(splitter);
  prefixes_->setObjectName(QStringLiteral("PrefixList"));
  prefixes_->installEventFilter(this);
  splitter->setStretchFactor(0, 4);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({820, 180});
  setCentralWidget(splitter);

  // The grid's row and the table's current record follow each other; every move refills
  // the prefix entries.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    if (current.isValid() && table_.Active() && table_.RecNo() != current.row() + 1) {
      Guarded([&] {
        table_.CheckBrowseMode();
        table_.SetRecNo(current.row() + 1);
      });
    }
    RefreshPrefixes();
  });
  auto followTable = [this] {
    if (!table_.Active() || table_.IsEmpty()) {
      RefreshPrefixes();
      return;
    }
    const QModelIndex index = model_->index(table_.RecNo() - 1, std::max(0, grid_->currentIndex().column()));
    if (index.isValid() && grid_->currentIndex().row() != index.row()) grid_->setCurrentIndex(index);
    RefreshPrefixes();
  };
  connect(model_, &TTarnTableModel::CurrentRowChanged, this, followTable);
  connect(model_, &QAbstractItemModel::modelReset, this, followTable);
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] { RefreshPrefixes(); });
  connect(grid_, &QTableView::doubleClicked, this, [this] { EditRecord(); });
}

void TMainForm::ArrangeColumns() {
  QHeaderView* header = grid_->horizontalHeader();
  for (int i = 0; i < int(std::size(kColumns)); ++i) {
    for (int col = 0; col < model_->columnCount(); ++col) {
      const TField* f = model_->FieldOfColumn(col);
      if (!f || f->FieldName() != QLatin1String(kColumns[i].field)) continue;
      header->moveSection(header->visualIndex(col), i);
      // Wide enough for the values and for the title, which a language file may lengthen.
      const int title = header->fontMetrics().horizontalAdvance(f->DisplayLabel) + 16;
      header->resizeSection(col, std::max(grid_->fontMetrics().averageCharWidth() * kColumns[i].width + 12, title));
    }
  }
}

void TMainForm::BuildMenus() {
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu(QStringLiteral("File"));
  file->setObjectName(QStringLiteral("FileMenu"));
  file->addAction(QStringLiteral("Save"), this, [this] { Save(); })->setObjectName(QStringLiteral("SaveMenu"));
  file->addAction(QStringLiteral("Exit"), this, &QWidget::close)->setObjectName(QStringLiteral("ExitMenu"));

  QMenu* edit = bar->addMenu(QStringLiteral("Edit..."));
  edit->setObjectName(QStringLiteral("EditMenu"));
  edit->addAction(QStringLiteral("Edit country list"), this, &TMainForm::EditRecord)
      ->setObjectName(QStringLiteral("EditRecordMenu"));
  edit->addAction(QStringLiteral("Append new country"), this, &TMainForm::AppendRecord)
      ->setObjectName(QStringLiteral("AppendRecordMenu"));
  edit->addAction(QStringLiteral("Delete record (Ctrl+Del)"), this, &TMainForm::DeleteRecord)
      ->setObjectName(QStringLiteral("DeleteRecordMenu"));
  edit->addAction(QStringLiteral("Synchronize with new cty.dat"), this, &TMainForm::Synchronize)
      ->setObjectName(QStringLiteral("SynchronizeMenu"));

  QAction* help = bar->addAction(QStringLiteral("Help"), this, &TMainForm::ShowHelp);
  help->setObjectName(QStringLiteral("HelpMenu"));
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (loaded_) return;
  loaded_ = true;
  // Loaded once the window is on screen, so the progress panel has something to sit over.
  QTimer::singleShot(0, this, [this] { Load(); });
}

bool TMainForm::Load() {
  const QString path = CountryListReadPath();
  if (!QFileInfo(path).isFile()) {
    ShowMessage(QStringLiteral("File country.dat not found!"), QStringLiteral("Error"));
    QTimer::singleShot(0, this, &QWidget::close);
    return false;
  }
  TProgressPanel panel(this, kLoadText);
  QString error;
  bool ok = false;
  filling_ = true;
  Guarded([&] { ok = LoadCountryTable(table_, path, &error, [&panel](int lines) { panel.Show(lines); }); });
  filling_ = false;
  unsaved_ = false;
  if (!ok) {
    // Nothing is offered for editing that a save could write back short.
    if (!error.isEmpty()) ShowMessage(error, QStringLiteral("Error"));
    QTimer::singleShot(0, this, &QWidget::close);
    return false;
  }
  grid_->setFocus();
  return true;
}

bool TMainForm::Save() {
  QString error;
  bool ok = false;
  // The grid keeps its place while the records are read out.
  Guarded([&] { ok = SaveCountryTable(table_, CountryListSavePath(), &error); });
  if (!ok) {
    if (!error.isEmpty()) ShowMessage(error, QStringLiteral("Error"));
    return false;
  }
  unsaved_ = false;
  return true;
}

void TMainForm::RefreshPrefixes() {
  prefixes_->clear();
  if (!table_.Active() || table_.IsEmpty() || table_.State() == TDataSetState::Insert) return;
  prefixes_->addItems(SplitPrefixList(table_.FieldByName(QStringLiteral("PrefixList"))->AsString()));
}

void TMainForm::Guarded(const std::function<void()>& command) {
  try {
    command();
  } catch (const ETarnError& e) {
    ShowMessage(e.Message(), QStringLiteral("Error"));
  } catch (const ETarnAbort&) {
  }
}

void TMainForm::RunRecordWindow(bool append) {
  if (!table_.Active() || (!append && table_.IsEmpty())) return;
  std::unique_ptr<TRecordEdit> edit;
  Guarded([&] {
    edit = std::make_unique<TRecordEdit>(table_, append ? TRecordEdit::TMode::Append : TRecordEdit::TMode::Edit);
  });
  if (!edit) return;
  TEditRecordForm form(edit.get(), this);
  if (auto language = CurrentLanguage()) TranslateWidgetTree(&form, *language);
  form.exec();
  // Closed by the window manager: what was typed is dropped.
  if (!edit->Finished()) edit->Cancel();
  RefreshPrefixes();
  grid_->setFocus();
}

void TMainForm::EditRecord() { RunRecordWindow(false); }

void TMainForm::AppendRecord() { RunRecordWindow(true); }

void TMainForm::DeleteRecord() {
  if (!table_.Active() || table_.IsEmpty()) return;
  if (!Confirm(QStringLiteral("Delete record?"), QStringLiteral("Warning!"))) return;
  Guarded([this] { DeleteCurrentCountry(table_); });
}

void TMainForm::CopyFlagAdif() { ::CopyFlagAdif(table_, &buffer_); }

void TMainForm::PasteFlagAdif() {
  Guarded([this] { ::PasteFlagAdif(table_, buffer_); });
}

void TMainForm::RewriteNames() {
  Guarded([this] { RewriteBracketNames(table_); });
}

void TMainForm::ExpandRussia() {
  Guarded([this] { ExpandRussiaNames(table_); });
}

void TMainForm::Synchronize() {
  const QString path = ChooseCtyFile();
  if (!path.isEmpty()) SynchronizeWith(path);
}

bool TMainForm::SynchronizeWith(const QString& ctyPath) {
  TCtySyncPlan plan;
  QString error;
  bool ok = false;
  {
    // The progress panel goes before any question or message: it stays on top and would
    // cover them.
    TProgressPanel panel(this, kLoadText);
    TCtySyncProgress progress;
    progress.reading = [&panel](int lines) { panel.Show(lines); };
    progress.merging = [&panel](int record) {
      if (record == 1) panel.SetPrefix(QStringLiteral("Synchronize records:"));
      panel.Show(record);
    };
    Guarded([&] { ok = PlanCtySync(table_, ctyPath, CtyCsvBeside(ctyPath), &plan, &error, progress); });
  }
  if (!ok) {
    if (!error.isEmpty()) ShowMessage(error, QStringLiteral("Error"));
    return false;
  }
  // Prefix lists edited by hand are replaced too: the user says whether to go on, and the
  // list as it is now is kept either way.
  const QString backupName = QFileInfo(CtySyncBackupPath()).fileName();
  const QString question = CtySyncQuestion(plan, backupName);
  if (!question.isEmpty() && !Confirm(question, QStringLiteral("Synchronize with new cty.dat"))) return false;
  if (!SaveCtySyncBackup(plan, &error)) {
    ShowMessage(error, QStringLiteral("Error"));
    return false;
  }
  filling_ = true;
  Guarded([&] { ApplyCtySync(table_, plan); });
  filling_ = false;
  // The merged list is not written until the user saves it.
  unsaved_ = true;
  QString done = QStringLiteral("New country %1").arg(plan.result.newCountries);
  if (!plan.replaced.empty())
    done += u'\n' + TranslateMessage(QStringLiteral("Prefix lists replaced: %1. The list before is kept in %2."))
                         .arg(plan.replaced.size())
                         .arg(backupName);
  ShowMessage(done, QStringLiteral("End of synchronize"), TMsgKind::Information);
  return true;
}

void TMainForm::ShowHelp() {
  auto* help = findChild<THelpForm*>();
  if (!help) {
    help = new THelpForm(this);
    help->setAttribute(Qt::WA_DeleteOnClose);
    if (auto language = CurrentLanguage()) TranslateWidgetTree(help, *language);
  }
  help->show();
  help->raise();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (unsaved_) {
    const int answer = AskSave(QStringLiteral("Save changes to country.dat?"), QStringLiteral("Warning!"));
    if (answer < 0 || (answer > 0 && !Save())) {
      event->ignore();
      return;
    }
  }
  event->accept();
}

bool TMainForm::HandleKey(QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  const int k = key->key();
  if (mods == Qt::ControlModifier) {
    switch (k) {
      case Qt::Key_Delete: DeleteRecord(); return true;
      case Qt::Key_Insert: CopyFlagAdif(); return true;
      case Qt::Key_C: RewriteNames(); return true;
      case Qt::Key_R: ExpandRussia(); return true;
      default: return false;
    }
  }
  if (mods == Qt::ShiftModifier && k == Qt::Key_Insert) {
    PasteFlagAdif();
    return true;
  }
  return false;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::ShortcutOverride) {
      // The grid's own copy and paste keys are the editor's commands here.
      const bool ctrl = key->modifiers() & Qt::ControlModifier;
      const bool shift = key->modifiers() & Qt::ShiftModifier;
      const bool ours = (ctrl && (key->key() == Qt::Key_C || key->key() == Qt::Key_Insert)) ||
                        (shift && key->key() == Qt::Key_Insert);
      if (ours) event->accept();
      return false;
    }
    if (HandleKey(key)) return true;
    if (watched == grid_ && key->modifiers() == Qt::NoModifier &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      EditRecord();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace ostrel
