/*
 * Builds a black panel of labels and repaints them from a TFreqWindowText on each Show, keeping
 * the last text for Shown. Colours are applied as per-label style sheets, so each Show rewrites
 * the sheets of the lamp and the split label.
 */
#include "radio/ui/FreqPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The transparent background lets the panel's black palette show through. Setting a sheet replaces
// the previous one, so each call fully decides the colour.
void Colour(QLabel* label, const char* colour) {
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(colour)));
}
}  // namespace

// Every label starts green; the constructor then recolours the RIT, XIT, offset and VFO labels.
QLabel* TFreqPanel::Label(const QString& name, int pointSize, bool bold) {
  auto* l = new QLabel(this);
  l->setObjectName(name);
  QFont f = l->font();
  f.setPointSize(pointSize);
  f.setBold(bold);
  l->setFont(f);
  Colour(l, "#00ff00");
  return l;
}

TFreqPanel::TFreqPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FreqPanel"));
  // A plain QWidget paints its Window palette colour only with autofill on.
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
  freq_ = Label(QStringLiteral("FreqLabel"), 22, true);
  unit_ = Label(QStringLiteral("UnitLabel"), 11, false);
  lamp_ = new QLabel(this);
  lamp_->setObjectName(QStringLiteral("TxLamp"));
  // A 14 by 14 size with the 7 px radius set in Show draws the lamp as a circle.
  lamp_->setFixedSize(14, 14);
  mode_ = Label(QStringLiteral("ModeLabel"), 11, true);
  split_ = Label(QStringLiteral("SplitLabel"), 10, false);
  rit_ = Label(QStringLiteral("RitLabel"), 10, false);
  rit_->setText(QStringLiteral("Rit"));
  xit_ = Label(QStringLiteral("XitLabel"), 10, false);
  xit_->setText(QStringLiteral("Xit"));
  ritOffset_ = Label(QStringLiteral("RitOffsetLabel"), 10, false);
  vfo_ = Label(QStringLiteral("VfoLabel"), 10, true);
  Colour(rit_, "#ffffff");
  Colour(xit_, "#ffffff");
  Colour(ritOffset_, "#ffffff");
  Colour(vfo_, "#00ffff");

  auto* top = new QHBoxLayout;
  top->addWidget(freq_);
  top->addWidget(unit_, 0, Qt::AlignBottom);
  top->addSpacing(8);
  top->addWidget(lamp_, 0, Qt::AlignVCenter);
  auto* bottom = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(mode_), static_cast<QWidget*>(split_), static_cast<QWidget*>(rit_),
                     static_cast<QWidget*>(xit_), static_cast<QWidget*>(ritOffset_), static_cast<QWidget*>(vfo_)})
    bottom->addWidget(w);
  bottom->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 4);
  layout->setSpacing(2);
  layout->addLayout(top);
  layout->addLayout(bottom);
}

void TFreqPanel::Show(const TFreqWindowText& t) {
  shown_ = t;
  freq_->setText(t.freq);
  unit_->setText(t.unit);
  // Offline takes precedence over TX, so a silent radio shows a grey lamp even if the last state
  // heard was transmit.
  const QLatin1String lamp = t.offline ? QLatin1String("#606060") : t.tx ? QLatin1String("#ff0000") : QLatin1String("#00c000");
  lamp_->setStyleSheet(QStringLiteral("background: %1; border-radius: 7px;").arg(lamp));
  lamp_->setToolTip(t.offline ? QStringLiteral("Radio offline") : t.tx ? QStringLiteral("TX") : QStringLiteral("RX"));
  mode_->setText(t.mode);
  split_->setText(t.split);
  // Only the exact text "Split on" is red; any other text, empty included, is yellow.
  Colour(split_, t.split == QLatin1String("Split on") ? "#ff0000" : "#ffff00");
  rit_->setVisible(t.rit);
  xit_->setVisible(t.xit);
  ritOffset_->setVisible(t.rit || t.xit);
  ritOffset_->setText(t.ritOffset);
  // An empty VFO text hides the label.
  vfo_->setVisible(!t.vfo.isEmpty());
  vfo_->setText(t.vfo);
}
