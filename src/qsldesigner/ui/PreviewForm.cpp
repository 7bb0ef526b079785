/*
 * Previews the pages of a TCardPages in a dialog. Its tool bar offers zoom, one or two pages,
 * navigation, printing and saving the pages as pictures. TPreviewArea sits in a scroll area and
 * paints the page boxes. It also runs the zoom and hand tools, reading the zoom, the current page
 * and the page mode from the form. The form keeps that state, and each change goes through
 * Refresh, which resizes the area, updates the status labels and enables the buttons that apply.
 * The pages and the substitution settings are held by reference, so both must outlive the dialog.
 */
#include "qsldesigner/ui/PreviewForm.h"

#include "common/Messages.h"
#include "qsldesigner/CardPrint.h"
#include "qsldesigner/PagePictures.h"
#include "qsldesigner/ui/TemplatePrint.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace {
// The first three entries are modes that SetZoomText handles by name. The rest are percentages it
// parses.
const QStringList kZoomItems = {"Fit To Page", "Fit To Width", "Custom", "25%",  "50%",  "75%",
                                "100%",        "125%",         "150%",   "200%", "300%", "400%"};
// The same gap is used by the area's layout and by the fit calculation, so both agree on the space
// the pages need.
constexpr int kGap = 16;  // around and between the pages on screen
}  // namespace

// The pages at the zoom: one box, or two side by side; the zoom tool zooms in (out with
// Shift or the right button) at the click, the hand tool pans.
class TPreviewArea : public QWidget {
 public:
  enum class TTool { None, Zoom, Hand };
  // The form is the parent and supplies the zoom and page state. The pages and settings are
  // borrowed by reference.
  TPreviewArea(TPreviewForm* form, const TCardPages& pages, const TSubstSettings& subst)
      : QWidget(form), form_(form), pages_(pages), subst_(subst) {
    setObjectName(QStringLiteral("PreviewArea"));
  }
  bool showGrid = false;
  TTool tool = TTool::None;
  QScrollArea* scroll = nullptr;

  // The size is at least 1 x 1 pixel, so ApplyFit never divides by zero.
  QSize PageSize(double zoom) const { return PageSizePixels(*pages_.project, pages_.res, zoom).expandedTo({1, 1}); }
  void Relayout() {
    const QSize page = PageSize(form_->Zoom());
    const int boxes = form_->TwoPages() ? 2 : 1;
    // A gap before, and a gap after each box: a 400 x 600 page shown two at a time gives 16 + 2 *
    // 416 = 848 by 632.
    setFixedSize(kGap + boxes * (page.width() + kGap), page.height() + 2 * kGap);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().dark());
    const double z = form_->Zoom();
    const QSize page = PageSize(z);
    const int boxes = form_->TwoPages() ? 2 : 1;
    for (int b = 0; b < boxes; ++b) {
      const int index = form_->CurrentPage() + b;
      // The second box is left out past the last page. The first box is always drawn, blank when
      // there are no pages.
      if (b > 0 && index >= form_->PageCount()) break;
      const QPoint origin(kGap + b * (page.width() + kGap), kGap);
      p.save();
      p.translate(origin);
      p.fillRect(QRect(QPoint(0, 0), page), Qt::white);
      p.setClipRect(QRect(QPoint(0, 0), page));
      const TQslProject& proj = *pages_.project;
      // For a label project, the outline of each label position on the sheet is drawn. The column
      // and row counts are clamped, which bounds the loop whatever the sheet data holds.
      if (proj.Kind == TProjectKind::Labels) {
        // Every label position of the sheet, outlined.
        p.save();
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        const TLabelSheet& s = proj.Labels;
        for (int c = 0; c < std::clamp(s.ColCount, 0, 100); ++c)
          for (int r = 0; r < std::clamp(s.RowCount, 0, 1000); ++r) {
            // Each label's corner in millimetres is its margin plus the column or row index times
            // the step.
            const double l = s.LabelLeftMargin + c * s.HorizStep, t = s.LabelTopMargin + r * s.VertStep;
            p.drawRoundedRect(QRect(QPoint(MmToScreenX(l, pages_.res, z), MmToScreenY(t, pages_.res, z)),
                                    QPoint(MmToScreenX(l + s.LabelWidth, pages_.res, z),
                                           MmToScreenY(t + s.LabelHeight, pages_.res, z))),
                              15 * z, 15 * z);
          }
        p.restore();
      }
      // Page content is drawn only for indexes that exist, so the white box stays empty otherwise.
      if (index < form_->PageCount()) {
        TRenderParams rp;
        rp.fontScale = rp.sx = rp.sy = z;
        rp.surface = page;
        rp.subst = subst_;
        pages_.DrawPage(p, index, rp);
      }
      if (showGrid) {
        // A 1 cm grid at the designs' 25.412 mm inch.
        const int step = std::max(2, static_cast<int>(std::lround(logicalDpiX() / 2.5412 * z)));
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
        for (int x = 1; x < page.width(); x += step) p.drawLine(x, 0, x, page.height());
        for (int y = 1; y < page.height(); y += step) p.drawLine(0, y, page.width(), y);
      }
      p.restore();
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (tool == TTool::Hand) {
      // Global positions are used, so scrolling, which moves this widget under the mouse, does not
      // distort the pan distance.
      dragFrom_ = e->globalPosition().toPoint();
      setCursor(Qt::ClosedHandCursor);
    } else if (tool == TTool::Zoom) {
      // The right button or Shift zooms out, otherwise the click zooms in. Either way the factor
      // is 1.25.
      const bool out = e->button() == Qt::RightButton || (e->modifiers() & Qt::ShiftModifier);
      const double before = form_->Zoom();
      const QPointF at = e->position();
      form_->SetZoom(out ? before / 1.25 : before * 1.25);
      // Keep the clicked point under the mouse.
      const double k = form_->Zoom() / before;
      if (scroll) {
        scroll->horizontalScrollBar()->setValue(static_cast<int>(at.x() * k - (at.x() - scroll->horizontalScrollBar()->value())));
        scroll->verticalScrollBar()->setValue(static_cast<int>(at.y() * k - (at.y() - scroll->verticalScrollBar()->value())));
      }
    }
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (tool != TTool::Hand || !(e->buttons() & Qt::LeftButton) || !scroll) return;
    const QPoint now = e->globalPosition().toPoint(), d = now - dragFrom_;
    // The start point moves with each event, so each d is only the latest step. The page follows
    // the mouse because the scroll values go the opposite way.
    dragFrom_ = now;
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->value() - d.x());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() - d.y());
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    if (tool == TTool::Hand) setCursor(Qt::OpenHandCursor);
  }

 private:
  TPreviewForm* form_;
  const TCardPages& pages_;
  const TSubstSettings& subst_;
  QPoint dragFrom_;
};

TPreviewForm::TPreviewForm(const TCardPages& pages, const TSubstSettings& subst, QWidget* parent)
    : QDialog(parent), pages_(pages), subst_(subst) {
  setObjectName(QStringLiteral("PreviewForm"));
  setWindowTitle(QStringLiteral("Preview"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("PreviewToolBar"));
  layout->addWidget(bar);
  area_ = new TPreviewArea(this, pages_, subst_);
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(area_);
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  area_->scroll = scroll_;
  layout->addWidget(scroll_, 1);
  auto* status = new QStatusBar(this);
  pageLabel_ = new QLabel(status);
  pageLabel_->setObjectName(QStringLiteral("PageLabel"));
  zoomLabel_ = new QLabel(status);
  zoomLabel_->setObjectName(QStringLiteral("ZoomLabel"));
  status->addWidget(pageLabel_, 1);
  status->addWidget(zoomLabel_, 1);
  layout->addWidget(status);
  BuildToolBar(bar);
  resize(1000, 760);
  SetZoomText(QStringLiteral("100%"));
  // SavePagePictures calls this for each file that already exists. Closing the box, or any other
  // button, counts as Cancel.
  askReplace = [this](const QString& path) {
    const auto button = QMessageBox::question(
        this, QStringLiteral("Save"),
        QStringLiteral("File %1 already exists.\nReplace it?").arg(QDir::toNativeSeparators(path)),
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    switch (button) {
      case QMessageBox::Yes: return TReplaceAnswer::Replace;
      case QMessageBox::YesToAll: return TReplaceAnswer::ReplaceAll;
      case QMessageBox::No: return TReplaceAnswer::Skip;
      default: return TReplaceAnswer::Cancel;
    }
  };
}

// Buttons are found by the object names set in BuildToolBar.
QAction* TPreviewForm::Action(const QString& name) const { return findChild<QAction*>(name); }

void TPreviewForm::BuildToolBar(QToolBar* bar) {
  // Every button gets a name so Action can find it later. The hint serves as both tooltip and
  // status tip.
  auto add = [this, bar](const char* name, const QString& text, const QString& hint, auto slot) {
    QAction* a = bar->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(hint);
    a->setStatusTip(hint);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  QAction* grid = add("GridButton", QStringLiteral("Grid"), QStringLiteral("Show or hide the grid"), [this] {
    area_->showGrid = Action(QStringLiteral("GridButton"))->isChecked();
    area_->update();
  });
  grid->setCheckable(true);
  auto* tools = new QActionGroup(this);
  // At most one tool is checked at a time, and both may be unchecked, which means no tool.
  tools->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  QAction* zoomTool = add("ZoomToolButton", QStringLiteral("Zoom"), QStringLiteral("Zoom in (Shift or right button: out)"), [this] {
    // Unchecking the button sets no tool and the normal cursor.
    area_->tool = Action(QStringLiteral("ZoomToolButton"))->isChecked() ? TPreviewArea::TTool::Zoom : TPreviewArea::TTool::None;
    area_->setCursor(area_->tool == TPreviewArea::TTool::Zoom ? Qt::CrossCursor : Qt::ArrowCursor);
  });
  QAction* hand = add("HandToolButton", QStringLiteral("Hand"), QStringLiteral("Move the page"), [this] {
    area_->tool = Action(QStringLiteral("HandToolButton"))->isChecked() ? TPreviewArea::TTool::Hand : TPreviewArea::TTool::None;
    area_->setCursor(area_->tool == TPreviewArea::TTool::Hand ? Qt::OpenHandCursor : Qt::ArrowCursor);
  });
  for (QAction* a : {zoomTool, hand}) {
    a->setCheckable(true);
    tools->addAction(a);
  }
  bar->addSeparator();
  add("OnePageButton", QStringLiteral("&1"), QStringLiteral("Display One page at a time"), [this] { SetTwoPages(false); });
  add("TwoPagesButton", QStringLiteral("&2"), QStringLiteral("Display Two pages at a time"), [this] { SetTwoPages(true); });
  add("FitToPageButton", QStringLiteral("Fit to page"), QStringLiteral("Fit to Page"),
      [this] { SetZoomText(QStringLiteral("Fit To Page")); });
  add("FitToWidthButton", QStringLiteral("Fit to width"), QStringLiteral("Fit to Width"),
      [this] { SetZoomText(QStringLiteral("Fit To Width")); });
  zoomBox_ = new QComboBox(bar);
  zoomBox_->setObjectName(QStringLiteral("ZoomBox"));
  zoomBox_->addItems(kZoomItems);
  zoomBox_->setToolTip(QStringLiteral("Zoom"));
  bar->addWidget(zoomBox_);
  connect(zoomBox_, &QComboBox::activated, this, [this](int i) { SetZoomText(zoomBox_->itemText(i)); });
  bar->addSeparator();
  add("PrintButton", QStringLiteral("&Print..."), QStringLiteral("Print the Current Document"), [this] { PrintWithDialog(); });
  add("FirstButton", QStringLiteral("First"), QStringLiteral("Go to First page"), [this] { GoToPage(0); });
  add("PrevButton", QStringLiteral("Pre&v"), QStringLiteral("Go to Previous page"), [this] {
    // In two-page mode the step is a pair of pages. GoToPage clamps the result to the pages that
    // exist.
    GoToPage(current_ - (twoPages_ ? 2 : 1));
  });
  add("NextButton", QStringLiteral("&Next"), QStringLiteral("Go to Next page"), [this] {
    GoToPage(current_ + (twoPages_ ? 2 : 1));
  });
  add("LastButton", QStringLiteral("Last"), QStringLiteral("Go to Last page"), [this] { GoToPage(PageCount() - 1); });
  add("GoToPageButton", QStringLiteral("Go to page"), QStringLiteral("Go to Page Number"), [this] { GoToWithDialog(); });
  bar->addSeparator();
  add("SaveButton", QStringLiteral("Save"), QStringLiteral("Save the pages as pictures"), [this] { SaveWithDialog(); });
  add("CloseButton", QStringLiteral("&Close"), QStringLiteral("Close the preview"), [this] { accept(); });
}

QString TPreviewForm::StatusText() const {
  // With no pages the label reads "no contacts".
  if (PageCount() == 0) return QStringLiteral("no contacts");
  return QStringLiteral("Page %1 of %2").arg(current_ + 1).arg(PageCount());
}

void TPreviewForm::GoToPage(int page) {
  // The page is kept between 0 and the last page, and is 0 when there are none.
  current_ = std::clamp(page, 0, std::max(0, PageCount() - 1));
  Refresh();
}

void TPreviewForm::SetTwoPages(bool on) {
  twoPages_ = on;
  // The width needed depends on the number of boxes, so a fit mode is worked out again.
  ApplyFit();
  Refresh();
}

void TPreviewForm::SetZoom(double zoom) {
  // The zoom is kept between 5% and 800%. A zoom set directly leaves fit mode and shows as
  // "Custom".
  zoom_ = std::clamp(zoom, 0.05, 8.0);
  fit_.clear();
  zoomBox_->setCurrentText(QStringLiteral("Custom"));
  Refresh();
}

void TPreviewForm::SetZoomText(const QString& text) {
  if (text == QLatin1String("Fit To Page") || text == QLatin1String("Fit To Width")) {
    fit_ = text;
    ApplyFit();
  } else if (text.endsWith(u'%')) {
    fit_.clear();
    bool ok = false;
    const int percent = text.chopped(1).toInt(&ok);
    if (ok && percent > 0) zoom_ = percent / 100.0;
  }
  // "Custom" keeps the zoom as it is.
  zoomBox_->setCurrentText(text);
  Refresh();
}

void TPreviewForm::ApplyFit() {
  if (fit_.isEmpty()) return;
  const QSize one = area_->PageSize(1);
  const int boxes = twoPages_ ? 2 : 1;
  const QSize view = scroll_->viewport()->size();
  // zw is the viewport width left after the gaps, shared between the boxes: a 1000 px viewport
  // with two 400 px pages at zoom 1 gives (1000 - 48) / 800, about 1.19. zh does the same for the
  // height with one box.
  const double zw = static_cast<double>(view.width() - kGap * (boxes + 1)) / (one.width() * boxes);
  const double zh = static_cast<double>(view.height() - 2 * kGap) / one.height();
  // Fit to page takes the smaller of the two zooms, so the whole page shows. Fit to width ignores
  // the height. Both are kept between 0.05 and 8.
  zoom_ = std::clamp(fit_ == QLatin1String("Fit To Page") ? std::min(zw, zh) : zw, 0.05, 8.0);
}

void TPreviewForm::Refresh() {
  area_->Relayout();
  pageLabel_->setText(StatusText());
  zoomLabel_->setText(QStringLiteral("%1%").arg(std::lround(zoom_ * 100)));
  const bool many = PageCount() > 1;
  Action(QStringLiteral("GoToPageButton"))->setEnabled(many);
  // Next is enabled while the following page or pair starts before the end: with 5 pages shown two
  // at a time, page index 2 gives 4 < 5 and it is enabled, while page index 4 gives 6 and it is
  // not.
  Action(QStringLiteral("NextButton"))->setEnabled(current_ + (twoPages_ ? 2 : 1) < PageCount());
  Action(QStringLiteral("PrevButton"))->setEnabled(current_ > 0);
  Action(QStringLiteral("FirstButton"))->setEnabled(current_ > 0);
  Action(QStringLiteral("LastButton"))->setEnabled(current_ < PageCount() - 1);
  Action(QStringLiteral("PrintButton"))->setEnabled(PageCount() > 0);
  Action(QStringLiteral("SaveButton"))->setEnabled(PageCount() > 0);
}

bool TPreviewForm::PrintPages(QPrinter& printer, int from, int to) {
  QString error;
  // PrintCardPages reports a failure through error, which is shown before false is returned.
  if (!PrintCardPages(printer, PrinterSheet(printer), pages_, from, to, subst_, &error)) {
    ShowMessage(error, QStringLiteral("Error!"));
    return false;
  }
  return true;
}

void TPreviewForm::PrintWithDialog() {
  if (PageCount() == 0) return;
  QPrinter printer(QPrinter::HighResolution);
  // The dialog starts with the design's paper; on any other the pages keep their size.
  SetPrinterPaperOfDesign(printer, *pages_.project);
  QPrintDialog dialog(&printer, this);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
  dialog.setMinMax(1, PageCount());
  dialog.setFromTo(1, PageCount());
  if (dialog.exec() != QDialog::Accepted) return;
  // The whole range is the default. The dialog counts from 1, and the conversion makes the numbers
  // 0-based.
  int from = 0, to = PageCount() - 1;
  if (printer.printRange() == QPrinter::CurrentPage) {
    // Current page prints only current_, the first page of a pair in two-page mode.
    from = to = current_;
  } else if (printer.printRange() == QPrinter::PageRange) {
    from = printer.fromPage() - 1;
    to = printer.toPage() - 1;
  }
  PrintPages(printer, from, to);
}

QStringList TPreviewForm::SavePictures(const QString& folder) {
  QString error;
  // askReplace settles files that already exist. Any error is shown, and the list of files saved
  // is still returned.
  const QStringList files = SavePagePictures(folder, pages_, subst_, &error, askReplace);
  if (!error.isEmpty()) ShowMessage(error, QStringLiteral("Error!"));
  return files;
}

void TPreviewForm::SaveWithDialog() {
  if (PageCount() == 0) return;
  // The chosen name only names the folder; each page is saved under its own name.
  const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Save"), PagePictureName(pages_, 0),
                                                    QStringLiteral("JPEG picture (*.jpg)"));
  if (name.isEmpty()) return;
  // Only the folder of the chosen name is used.
  SavePictures(QFileInfo(name).absolutePath());
}

void TPreviewForm::GoToWithDialog() {
  // Jumping is offered only with two or more pages. The dialog counts from 1, and the result is
  // converted to an index.
  if (PageCount() < 2) return;
  bool ok = false;
  const int page = QInputDialog::getInt(this, QStringLiteral("Go to Page Number"), QStringLiteral("Page number:"),
                                        current_ + 1, 1, PageCount(), 1, &ok);
  if (ok) GoToPage(page - 1);
}
