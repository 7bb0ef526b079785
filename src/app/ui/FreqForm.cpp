/*
 * Mirrors the transceiver in a frameless panel. The panel is refilled on each OnChange, using the
 * [MainSetup] FreqFormatMult factor read anew every time. Mouse handlers give the window dragging
 * and wheel tuning, and key presses go to the main window. The context menu opens the
 * band-and-mode and step dialogs modally, with this window as their parent.
 */
#include "app/ui/FreqForm.h"

#include "radio/FreqStep.h"
#include "radio/FreqWindowText.h"
#include "radio/TrxData.h"
#include "radio/ui/BandModeSelectForm.h"
#include "radio/ui/FreqPanel.h"
#include "radio/ui/FreqStepForm.h"
#include "settings/TvIniFile.h"
#include "settings/ui/FormState.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

TFreqForm::TFreqForm(TTrxData& trx, const TBandModeDataModule* plan, const TTvIniFile* main, TTvIniFile* view,
                     QWidget* owner)
    : TToolForm(QStringLiteral("Freq"), view, owner), trx_(trx), plan_(plan), main_(main), panel_(new TFreqPanel(this)) {
  setWindowTitle(QStringLiteral("Freq from Radio"));
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panel_);
  connect(&trx_, &TTrxData::OnChange, this, &TFreqForm::Refresh);
  Refresh();
  resize(sizeHint());
}

void TFreqForm::Refresh() {
  // Without a main settings file the factor is 1; reading it on each refresh picks up a changed
  // format at the next transceiver change.
  const int mult = main_ ? main_->ReadInteger(QStringLiteral("MainSetup"), QStringLiteral("FreqFormatMult"), 1) : 1;
  panel_->Show(FreqWindowText(trx_, mult));
}

void TFreqForm::SelectBandAndMode() {
  TBandModeSelectForm dialog(trx_, plan_, view_, this);
  dialog.exec();
}

void TFreqForm::EditFreqStep() {
  if (!view_) return;
  TFreqStepForm dialog(*view_, this);
  dialog.exec();
}

void TFreqForm::mousePressEvent(QMouseEvent* event) {
  // The offset from the window's corner to the grab point is kept so that point stays under the
  // cursor while moving; there is no title bar to drag.
  if (event->button() == Qt::LeftButton) dragFrom_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
  TToolForm::mousePressEvent(event);
}

void TFreqForm::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - dragFrom_);
  TToolForm::mouseMoveEvent(event);
}

void TFreqForm::wheelEvent(QWheelEvent* event) {
  // One step per notch (120 eighths of a degree); finer wheels add up to a notch.
  wheelAngle_ += event->angleDelta().y();
  // Integer division keeps the remainder: three deltas of 40 add up to 120 and give one step,
  // while -200 gives -1 notch and keeps -80 for later.
  const int notches = wheelAngle_ / 120;
  wheelAngle_ -= notches * 120;
  if (notches != 0) StepFrequency(trx_, notches, ReadFreqStep(view_));
  event->accept();
}

void TFreqForm::keyPressEvent(QKeyEvent* event) {
  // Shortcuts keep working while this window has focus. When there is no main window, or it is
  // this one, the base class handles the key.
  if (QWidget* main = MainWindow(); main && main != this) {
    QApplication::sendEvent(main, event);
    return;
  }
  TToolForm::keyPressEvent(event);
}

void TFreqForm::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Select band and mode"), this, &TFreqForm::SelectBandAndMode);
  menu.addAction(QStringLiteral("Freq step"), this, &TFreqForm::EditFreqStep);
  menu.addSeparator();
  menu.addAction(QStringLiteral("Close"), this, &QWidget::close);
  menu.exec(event->globalPos());
}
