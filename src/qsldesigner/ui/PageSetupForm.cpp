/*
 * Edits a TPageSetup in a dialog: printer, paper, page width and height, orientation, and four
 * margins in millimetres. The constructor builds the widgets and loads the given setup before it
 * connects any handler, so loading the values fires none of them. FillPapers lists the paper sizes
 * for the chosen printer and ends the list with an entry for a free size. PaperChosen enables the
 * size fields only for that entry. Result reads the widgets back into a new TPageSetup.
 */
#include "qsldesigner/ui/PageSetupForm.h"

#include "qsldesigner/TvxFormat.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPageSize>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The paper sizes offered: the usual ones of card, label and log printing.
const QPageSize::PageSizeId kPapers[] = {QPageSize::A3,     QPageSize::A4,     QPageSize::A5,
                                         QPageSize::A6,     QPageSize::B5,     QPageSize::Letter,
                                         QPageSize::Legal,  QPageSize::Executive, QPageSize::Postcard};
// This is both the text and the item data of the last paper entry. Checks compare the item data.
const char kOther[] = "Other format";

// A millimetre field from 0 to max, with one decimal.
QDoubleSpinBox* Spin(double max) {
  auto* s = new QDoubleSpinBox;
  s->setRange(0, max);
  s->setDecimals(1);
  return s;
}
}  // namespace

TPageSetupForm::TPageSetupForm(const TPageSetup& page, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PageSetupForm"));
  setWindowTitle(QStringLiteral("Page setup"));
  printer_ = new QComboBox;
  printer_->addItems(QPrinterInfo::availablePrinterNames());
  printer_->setCurrentText(QPrinterInfo::defaultPrinterName());
  minimal_ = new QLabel;
  paper_ = new QComboBox;
  FillPapers();
  width_ = Spin(kTvxMaxPageMm);
  height_ = Spin(kTvxMaxPageMm);
  portrait_ = new QRadioButton(QStringLiteral("Portrait"));
  landscape_ = new QRadioButton(QStringLiteral("Landscape"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Printer"), printer_);
  form->addRow(QStringLiteral("Paper"), paper_);
  form->addRow(QStringLiteral("Page width, mm."), width_);
  form->addRow(QStringLiteral("Page height, mm"), height_);
  auto* orientation = new QGroupBox(QStringLiteral("Orientation"));
  auto* ol = new QHBoxLayout(orientation);
  ol->addWidget(portrait_);
  ol->addWidget(landscape_);
  auto* fields = new QGroupBox(QStringLiteral("Fields, mm"));
  auto* fl = new QFormLayout(fields);
  const char* const kNames[] = {"Left", "Right", "Top", "Bottom"};
  for (int i = 0; i < 4; ++i) {
    margins_[i] = Spin(1000);
    fl->addRow(QString::fromLatin1(kNames[i]), margins_[i]);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(orientation);
  layout->addWidget(fields);
  layout->addWidget(minimal_);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Papers are matched by name. A name the list lacks falls back to the last entry, the free size,
  // so the stored width and height stay editable.
  const int index = paper_->findData(page.PaperName);
  paper_->setCurrentIndex(index >= 0 ? index : paper_->count() - 1);
  width_->setValue(page.PageWidth);
  height_->setValue(page.PageHeight);
  (page.Orientation ? landscape_ : portrait_)->setChecked(true);
  margins_[0]->setValue(page.LeftMargin);
  margins_[1]->setValue(page.RightMargin);
  margins_[2]->setValue(page.TopMargin);
  margins_[3]->setValue(page.BottomMargin);
  // The paper signal is not connected yet, so the size fields are enabled or disabled here by a
  // direct call.
  PaperChosen();
  // A new printer may offer other sizes. The list is refilled and the same paper is chosen again
  // by name if the printer has it, or the free size if not.
  connect(printer_, &QComboBox::currentIndexChanged, this, [this] {
    const QString name = paper_->currentData().toString();
    FillPapers();
    const int i = paper_->findData(name);
    paper_->setCurrentIndex(i >= 0 ? i : paper_->count() - 1);
  });
  connect(paper_, &QComboBox::currentIndexChanged, this, [this] {
    PaperChosen();
    if (paper_->currentData().toString() == QLatin1String(kOther)) return;
    // FillPapers stores the paper's size in millimetres under Qt::UserRole + 1. In landscape the
    // two sides swap, so A4 at 210 x 297 becomes 297 wide and 210 high.
    const QSizeF mm = paper_->currentData(Qt::UserRole + 1).toSizeF();
    const bool land = landscape_->isChecked();
    width_->setValue(land ? mm.height() : mm.width());
    height_->setValue(land ? mm.width() : mm.height());
  });
  // The two radio buttons exclude each other, so landscape_ toggles on every change of
  // orientation, in either direction. Each change therefore swaps the sides exactly once.
  connect(landscape_, &QRadioButton::toggled, this, [this] {
    // Landscape swaps the paper's width and height.
    const double w = width_->value();
    width_->setValue(height_->value());
    height_->setValue(w);
  });
}

void TPageSetupForm::FillPapers() {
  // The blocker keeps clear and addItem from running the paper handler, which would overwrite the
  // size fields. Callers choose the entry afterwards.
  QSignalBlocker block(paper_);
  paper_->clear();
  // The chosen printer's paper sizes, or the usual ones without a printer.
  QList<QPageSize> sizes;
  const QPrinterInfo info = QPrinterInfo::printerInfo(printer_->currentText());
  // A null printer, for example when there is no printer or its name is empty, or a printer that
  // reports no sizes, falls back to kPapers.
  if (!info.isNull()) sizes = info.supportedPageSizes();
  if (sizes.isEmpty())
    for (QPageSize::PageSizeId id : kPapers) sizes << QPageSize(id);
  for (const QPageSize& size : sizes) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // The visible text is like "A4, 210 x 297 mm". The item data is the bare name, which is what
    // gets stored and looked up.
    paper_->addItem(QStringLiteral("%1, %2 x %3 mm").arg(size.name()).arg(mm.width()).arg(mm.height()), size.name());
    paper_->setItemData(paper_->count() - 1, mm, Qt::UserRole + 1);
  }
  paper_->addItem(QString::fromLatin1(kOther), QString::fromLatin1(kOther));
  // The printer's smallest margins beside the fields.
  minimal_->clear();
  if (!info.isNull()) {
    QPrinter printer(info, QPrinter::HighResolution);
    const QMarginsF m = printer.pageLayout().minimumMargins();
    const QPageLayout::Unit unit = printer.pageLayout().units();
    // The margins are converted to millimetres: a point is 25.4/72 mm. Any other unit is shown
    // unconverted.
    const double toMm = unit == QPageLayout::Millimeter ? 1.0 : unit == QPageLayout::Point ? 25.4 / 72 : 1.0;
    minimal_->setText(QStringLiteral("Minimal: left %1, right %2, top %3, bottom %4 mm")
                          .arg(m.left() * toMm, 0, 'f', 1)
                          .arg(m.right() * toMm, 0, 'f', 1)
                          .arg(m.top() * toMm, 0, 'f', 1)
                          .arg(m.bottom() * toMm, 0, 'f', 1));
  }
}

void TPageSetupForm::PaperChosen() {
  // A named paper fixes the size, so width and height can be typed only for the free size.
  const bool other = paper_->currentData().toString() == QLatin1String(kOther);
  width_->setEnabled(other);
  height_->setEnabled(other);
}

TPageSetup TPageSetupForm::Result() const {
  TPageSetup p;
  p.PaperName = paper_->currentData().toString();
  // 1 stands for landscape and 0 for portrait.
  p.Orientation = landscape_->isChecked() ? 1 : 0;
  // The size is at least 1 mm in each direction, even though the fields accept 0. The margins are
  // taken as they are, within their range of 0 to 1000.
  p.PageWidth = std::max(1.0, width_->value());
  p.PageHeight = std::max(1.0, height_->value());
  p.LeftMargin = margins_[0]->value();
  p.RightMargin = margins_[1]->value();
  p.TopMargin = margins_[2]->value();
  p.BottomMargin = margins_[3]->value();
  return p;
}
