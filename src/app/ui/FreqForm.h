#pragma once
// The frequency window ("Freq from Radio"): a small black window without a caption bar,
// always on top, that mirrors the transceiver state on every change. Dragging with the left
// button moves it; keys go to the main window; the mouse wheel tunes by the frequency step;
// its context menu opens "Select band and mode" and "Freq step".
#include "app/ui/ToolForm.h"

#include <QPoint>

class TBandModeDataModule;
class TFreqPanel;
class TTrxData;
class TTvIniFile;

class TFreqForm : public TToolForm {
  Q_OBJECT

 public:
  // `main` gives the frequency format ([MainSetup] FreqFormatMult).
  TFreqForm(TTrxData& trx, const TBandModeDataModule* plan, const TTvIniFile* main, TTvIniFile* view, QWidget* owner);
  TFreqPanel* Panel() const { return panel_; }
  void Refresh();
  void SelectBandAndMode();
  void EditFreqStep();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  TTrxData& trx_;
  const TBandModeDataModule* plan_;
  const TTvIniFile* main_;
  TFreqPanel* panel_;
  QPoint dragFrom_;
  int wheelAngle_ = 0;
};
