/*
 * Shows one country's worked, sent and confirmed letters as a band by mode grid, draws the
 * country's main prefix on the grid's corner button, and maps a status code to a font and colours.
 * The constructor reads the three letter colours from [StatisticForm], builds the grid and calls
 * SetCountry with an empty prefix, which fills it once. SetCountry, SetBandsModes, SetLetterColor
 * and SwapAxes each change one piece of state and then rebuild every cell through Fill. The corner
 * filter keeps a pointer to country_, so each repaint draws whatever prefix is current.
 */
#include "qso/ui/WorkedConfirmedForm.h"

#include "settings/TvIniFile.h"
#include "settings/ui/QtValues.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QColorDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>

// Starts from the base font with invalid colours and returns that unchanged when StatusLookFor
// picks no look for the code; otherwise the look's font and background replace them, and the text
// colour is chosen to read against that background.
TStatusPaint PaintStatus(int code, const TStatusLooks& looks, const QFont& baseFont) {
  TStatusPaint p{baseFont, QColor(), QColor()};
  const auto kind = StatusLookFor(code, looks);
  if (!kind) return p;
  const TStatusLook& look = looks[*kind];
  p.font = ToQFont(look.font);
  p.background = ToQColor(look.color);
  // The font's colour may be a theme colour: resolved before its contrast is judged.
  p.text = ToQColor(ReadableTextColor(FromQColor(ToQColor(look.font.color)), look.color));
  return p;
}

namespace {
// Draws the country's main prefix in the grid's top-left corner, over the corner button.
class TCornerText : public QObject {
 public:
  // Parented to the corner button, so it is destroyed with it; text_ is read at every paint rather
  // than copied.
  TCornerText(QAbstractButton* corner, const QString* text) : QObject(corner), text_(text) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      auto* corner = static_cast<QWidget*>(watched);
      // The filter is taken off while the paint event is resent, otherwise sendEvent would route
      // it back through this filter and recurse without end; it is put back before the prefix is
      // drawn on top.
      corner->removeEventFilter(this);
      QCoreApplication::sendEvent(corner, event);  // the button's own look first
      corner->installEventFilter(this);
      QPainter p(corner);
      QFont bold = corner->font();
      bold.setBold(true);
      p.setFont(bold);
      p.setPen(corner->palette().color(QPalette::Active, QPalette::ButtonText));
      p.drawText(corner->rect(), Qt::AlignCenter, *text_);
      // True swallows the original event, since the button has already painted itself through the
      // resent one.
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  const QString* text_;
};
}  // namespace

TWorkedConfirmedForm::TWorkedConfirmedForm(const TWkdStat* stat, QStringList bands, QStringList modes,
                                           TTvIniFile* view, QWidget* parent)
    : QWidget(parent), stat_(stat), bands_(std::move(bands)), modes_(std::move(modes)), view_(view) {
  setObjectName(QStringLiteral("WorkedConfirmedForm"));
  const QString s = QStringLiteral("StatisticForm");
  // These are the colours used when there is no settings file, and the fallbacks passed to
  // ReadColor.
  const TTvColor green(32768), red(255);
  WorkedColor = ToQColor(view_ ? view_->ReadColor(s, QStringLiteral("Stat_WkdColor"), green) : green);
  SentColor = ToQColor(view_ ? view_->ReadColor(s, QStringLiteral("Stat_SendQSLColor"), green) : green);
  ConfirmedColor = ToQColor(view_ ? view_->ReadColor(s, QStringLiteral("Stat_CfmColor"), red) : red);
  grid_ = new QTableWidget(this);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::NoSelection);
  // A click on the corner no longer selects the whole table; the button stays only as the surface
  // the prefix is painted on.
  grid_->setCornerButtonEnabled(false);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_, &QWidget::customContextMenuRequested, this, &TWorkedConfirmedForm::ShowMenu);
  // The grid's first button child is taken as the corner; if none is found, no prefix is drawn.
  if (auto* corner = grid_->findChild<QAbstractButton*>())
    corner->installEventFilter(new TCornerText(corner, &country_));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid_);
  SetCountry(QString());
}

void TWorkedConfirmedForm::SetCountry(const QString& mainPrefix) {
  country_ = mainPrefix;
  // Repaints the corner so the filter draws the new prefix at once.
  if (auto* corner = grid_->findChild<QAbstractButton*>()) corner->update();
  setWindowTitle(country_.isEmpty() ? QStringLiteral("Worked/Confirmed")
                                    : QStringLiteral("Worked/Confirmed (") + country_ + QLatin1Char(')'));
  Fill();
}

void TWorkedConfirmedForm::SetBandsModes(QStringList bands, QStringList modes) {
  bands_ = std::move(bands);
  modes_ = std::move(modes);
  Fill();
}

void TWorkedConfirmedForm::SetLetterColor(TLetterColor which, const QColor& color) {
  // An invalid colour, which is what QColorDialog::getColor gives on Cancel, changes nothing.
  if (!color.isValid()) return;
  // Worked is the default key and target; Confirmed and Sent replace both.
  const char* key = "Stat_WkdColor";
  QColor* target = &WorkedColor;
  if (which == TLetterColor::Confirmed) {
    key = "Stat_CfmColor";
    target = &ConfirmedColor;
  } else if (which == TLetterColor::Sent) {
    key = "Stat_SendQSLColor";
    target = &SentColor;
  }
  *target = color;
  if (view_) view_->WriteColor(QStringLiteral("StatisticForm"), QLatin1String(key), FromQColor(color));
  Fill();
}

void TWorkedConfirmedForm::ShowMenu(const QPoint& at) {
  QMenu menu(this);
  if (OnSelectBandsModes) menu.addAction(QStringLiteral("Select band and mode"), this, [this] { OnSelectBandsModes(); });
  menu.addAction(QStringLiteral("Band <-> Mode"), this, &TWorkedConfirmedForm::SwapAxes);
  QMenu* colors = menu.addMenu(QStringLiteral("Set color"));
  const std::pair<const char*, TLetterColor> items[] = {
      {"Worked", TLetterColor::Worked}, {"Confirmed", TLetterColor::Confirmed}, {"Send", TLetterColor::Sent}};
  for (const auto& [caption, which] : items) {
    // A structured binding cannot be captured by a C++17 lambda, so which is copied into an
    // init-capture.
    colors->addAction(QString::fromLatin1(caption), this, [this, which = which] {
      const QColor current = which == TLetterColor::Worked      ? WorkedColor
                             : which == TLetterColor::Confirmed ? ConfirmedColor
                                                                : SentColor;
      SetLetterColor(which, QColorDialog::getColor(current, this));
    });
  }
  // exec blocks until the menu closes, so the stack-based menu and its actions live long enough.
  menu.exec(grid_->viewport()->mapToGlobal(at));
}

void TWorkedConfirmedForm::SwapAxes() {
  bandsAsRows_ = !bandsAsRows_;
  Fill();
}

void TWorkedConfirmedForm::Fill() {
  const QStringList& rows = bandsAsRows_ ? bands_ : modes_;
  const QStringList& cols = bandsAsRows_ ? modes_ : bands_;
  // clear drops every item and header label before the new sizes are set.
  grid_->clear();
  grid_->setRowCount(static_cast<int>(rows.size()));
  grid_->setColumnCount(static_cast<int>(cols.size()));
  QStringList headings;
  // The headings are always built from bands_, so BandHeading renames the band axis whichever way
  // it lies, while modes keep their own names.
  for (const QString& b : bands_) headings << (BandHeading ? BandHeading(b) : b);
  grid_->setVerticalHeaderLabels(bandsAsRows_ ? headings : rows);
  grid_->setHorizontalHeaderLabels(bandsAsRows_ ? cols : headings);
  QFont bold = grid_->font();
  bold.setBold(true);
  for (int r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < cols.size(); ++c) {
      const QString& band = bandsAsRows_ ? rows[r] : cols[c];
      const QString& mode = bandsAsRows_ ? cols[c] : rows[r];
      // With no country or no statistics, every cell counts as "0".
      const QString letter = country_.isEmpty() || !stat_ ? QStringLiteral("0") : stat_->BandModeLetter(country_, band, mode);
      // A "0" cell is shown empty, but its UserRole data still holds the "0".
      auto* item = new QTableWidgetItem(letter == QLatin1String("0") ? QString() : letter);
      item->setTextAlignment(Qt::AlignCenter);
      item->setFont(bold);
      item->setData(Qt::UserRole, letter);
      if (letter == QLatin1String("W")) {
        item->setBackground(WorkedColor);
      } else if (letter == QLatin1String("S")) {
        item->setBackground(SentColor);
      } else if (letter == QLatin1String("C")) {
        item->setBackground(ConfirmedColor);
      } else {
        // Any letter other than W, S or C, including "0", gets a white background.
        item->setBackground(Qt::white);
      }
      grid_->setItem(r, c, item);
    }
  }
  grid_->resizeColumnsToContents();
}
