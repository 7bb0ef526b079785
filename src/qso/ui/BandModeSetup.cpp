/*
 * Builds the band, mode and report set-up pages. Each TBandModeTablePage shows one table of the
 * data module in a grid through TTarnTableModel, with one line edit per data field for appending
 * rows and buttons to add or delete. Colour columns are drawn as swatches and changed through a
 * colour dialog. TBandModeSetupPages puts the three pages on a tab widget, adds the ADIF switch to
 * the band page, and ends the edit. Confirm saves and commits each open table, stores the switch
 * and rebuilds the data module's caches, while Discard, or destruction without Confirm, cancels
 * the changes.
 */
#include "qso/ui/BandModeSetup.h"

#include "common/Messages.h"
#include "settings/TvIniFile.h"
#include "settings/ui/QtValues.h"

#include <QColorDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// A colour column: a swatch of the stored colour (00BBGGRR) instead of its number; a
// double-click opens the colour dialog, whose choice is stored.
class TColorSwatchDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The cell is first drawn as usual with its text removed, so selection and focus still show. The
  // swatch is then painted 3 pixels in from each edge, with a border in the palette's Mid colour.
  // A value that converts to an invalid QColor leaves the plain cell.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    plain.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
    const QColor color = ToQColor(TTvColor(static_cast<std::uint32_t>(index.data(Qt::EditRole).toLongLong())));
    if (!color.isValid()) return;
    const QRect swatch = option.rect.adjusted(3, 3, -3, -3);
    painter->fillRect(swatch, color);
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->drawRect(swatch);
  }
  // There is no in-place editor; the cell changes only through the dialog in editorEvent.
  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    // Anything but a double-click on an editable cell gets the default handling.
    if (event->type() != QEvent::MouseButtonDblClick || !(index.flags() & Qt::ItemIsEditable))
      return QStyledItemDelegate::editorEvent(event, model, option, index);
    const QColor current = ToQColor(TTvColor(static_cast<std::uint32_t>(index.data(Qt::EditRole).toLongLong())));
    // Opened without a nested event loop; the choice arrives by signal.
    auto* dialog = new QColorDialog(current, const_cast<QWidget*>(option.widget));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A persistent index follows the row if the model changes while the dialog is up, and becomes
    // invalid if the row goes, in which case the choice is dropped.
    const QPersistentModelIndex target(index);
    // The model is the connection's context, so the handler is disconnected if the model is
    // destroyed first. The choice is stored in the same 00BBGGRR number form the column holds.
    connect(dialog, &QColorDialog::colorSelected, model, [model, target](const QColor& chosen) {
      if (target.isValid()) model->setData(target, static_cast<qint64>(FromQColor(chosen).value));
    });
    dialog->open();
    return true;
  }
};

// Column titles of the band, mode and report lists, in place of the field names.
void LabelFields(TTarnTable* table) {
  // Fields a table lacks are skipped, and a table whose name matches none of the three keeps its
  // field names as titles.
  const auto label = [&](const char* field, const char* text) {
    if (TField* f = table->FindField(QLatin1String(field))) f->DisplayLabel = QString::fromUtf8(text);
  };
  if (table->Name == QLatin1String("BandTable")) {
    label("BandName", "Band");
    label("ADIFBandName", "ADIF band");
    label("Low", "Low, MHz");
    label("High", "High, MHz");
    label("Mode", "Mode");
    label("Color", "Color");
  }
  if (table->Name == QLatin1String("ReportTable")) {
    label("ModeName", "Mode");
    label("RST", "Report");
  }
  if (table->Name == QLatin1String("ModeTable")) {
    label("ModeName", "Mode");
    label("ModeType", "DXCC mode");
    label("ModeADIF", "ADIF mode");
  }
}
}  // namespace

TBandModeTablePage::TBandModeTablePage(TTarnTable* table, QWidget* parent) : QWidget(parent), table_(table) {
  // Labels are set only when the table is open at construction.
  if (table_->Active()) LabelFields(table_);
  model_ = new TTarnTableModel(table_, this);
  grid_ = new QTableView(this);
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->horizontalHeader()->setStretchLastSection(true);
  // The swatch delegate goes on the column whose field is named Color.
  for (int c = 0; c < model_->columnCount(); ++c)
    if (TField* f = model_->FieldOfColumn(c); f && f->FieldName() == QLatin1String("Color"))
      grid_->setItemDelegateForColumn(c, new TColorSwatchDelegate(grid_));
  auto* entryRow = new QHBoxLayout;
  // There is one entry per field of role Data, in field order. AddFromEntries walks the fields the
  // same way, so entry k always belongs to the k-th data field.
  for (int i = 0; table_->Active() && i < table_->FieldCount(); ++i) {
    TField* f = table_->Fields(i);
    if (f->Role() != TFieldRole::Data) continue;
    auto* e = new QLineEdit(this);
    e->setObjectName(f->FieldName() + QStringLiteral("Edit"));
    e->setPlaceholderText(f->DisplayName());
    entries_.push_back(e);
    entryRow->addWidget(e);
  }
  add_ = new QPushButton(tr("Add"), this);
  delete_ = new QPushButton(tr("Delete"), this);
  entryRow->addWidget(add_);
  entryRow->addWidget(delete_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  layout->addLayout(entryRow);
  connect(add_, &QPushButton::clicked, this, [this] { AddFromEntries(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteCurrent(); });
}

bool TBandModeTablePage::AddFromEntries() {
  if (!table_->Active()) return false;
  // Every field is needed: an empty entry is told before any row is added, so the list
  // stays as it is while the message is up.
  int entry = 0;
  for (int i = 0; i < table_->FieldCount(); ++i) {
    TField* f = table_->Fields(i);
    if (f->Role() != TFieldRole::Data) continue;
    // `entry` counts only data fields, keeping the index in step with entries_.
    if (entries_[static_cast<size_t>(entry++)]->text().trimmed().isEmpty()) {
      ShowMessage(QStringLiteral("Fields ") + f->FieldName() + QStringLiteral(" is empty!"), QStringLiteral("Error!"));
      return false;
    }
  }
  // ETarnAbort cancels the new row without a message, and any other ETarnError cancels it and
  // shows its message. In both cases the entries keep their text for another try.
  try {
    table_->Append();
    int e = 0;
    for (int i = 0; i < table_->FieldCount(); ++i) {
      TField* f = table_->Fields(i);
      if (f->Role() != TFieldRole::Data) continue;
      const QString text = entries_[static_cast<size_t>(e++)]->text().trimmed();
      if (!text.isEmpty()) f->SetText(text);
    }
    table_->Post();
  } catch (const ETarnAbort&) {
    table_->Cancel();
    return false;
  } catch (const ETarnError& err) {
    table_->Cancel();
    ShowMessage(err.Message(), QStringLiteral("Error"));
    return false;
  }
  // The entries are cleared only after a successful Post.
  for (QLineEdit* e : entries_) e->clear();
  return true;
}

void TBandModeTablePage::DeleteCurrent() {
  const QModelIndex current = grid_->currentIndex();
  if (!table_->Active() || !current.isValid()) return;
  try {
    // Model rows count from 0 and record numbers from 1, hence the +1.
    table_->SetRecNo(current.row() + 1);
    table_->Delete();
  } catch (const ETarnError& err) {
    ShowMessage(err.Message(), QStringLiteral("Error"));
  }
}

TBandModeSetupPages::TBandModeSetupPages(TBandModeDataModule* data, TTvIniFile* settings, QTabWidget* tabs)
    : QObject(tabs), data_(data), settings_(settings) {
  band_ = new TBandModeTablePage(&data_->BandTable, tabs);
  band_->setObjectName(QStringLiteral("BandTablePage"));
  mode_ = new TBandModeTablePage(&data_->ModeTable, tabs);
  mode_->setObjectName(QStringLiteral("ModeTablePage"));
  report_ = new TBandModeTablePage(&data_->ReportTable, tabs);
  report_->setObjectName(QStringLiteral("ReportTablePage"));
  // The switch goes below the entry line in the band page's own layout and starts from the data
  // module's current setting.
  useAdif_ = new QCheckBox(tr("Use ADIF band type for statistic"), band_);
  useAdif_->setObjectName(QStringLiteral("UseADIFFormatBox"));
  useAdif_->setChecked(data_->UseADIFFormat());
  band_->layout()->addWidget(useAdif_);
  tabs->addTab(band_, tr("Bands"));
  tabs->addTab(mode_, tr("Modes"));
  tabs->addTab(report_, tr("Reports"));
}

TBandModeSetupPages::~TBandModeSetupPages() {
  // A set destroyed without Confirm or Discard drops the edits of all three tables.
  if (open_) Discard();
}

void TBandModeSetupPages::Confirm() {
  // The set is marked closed first, so the destructor will not discard what is saved here.
  open_ = false;
  for (TTarnTable* t : {&data_->BandTable, &data_->ModeTable, &data_->ReportTable}) {
    if (!t->Active()) continue;
    // Each table is saved and committed on its own, so an error is shown and the remaining tables
    // are still saved; the setting and the cache rebuild follow in any case.
    try {
      t->SaveChanges();
      t->CommitChanges();
    } catch (const ETarnError& err) {
      ShowMessage(err.Message(), QStringLiteral("Error"));
    }
  }
  data_->SetUseADIFFormat(useAdif_->isChecked());
  if (settings_)
    settings_->WriteBool(QStringLiteral("BandFormat"), QStringLiteral("UseADIFFormat"), useAdif_->isChecked());
  // The caches are rebuilt after the tables and the setting, so they reflect both.
  data_->RebuildCaches();
}

void TBandModeSetupPages::Discard() {
  // Only open tables are cancelled; closed ones are left as they are.
  open_ = false;
  for (TTarnTable* t : {&data_->BandTable, &data_->ModeTable, &data_->ReportTable})
    if (t->Active()) t->CancelChanges();
}
