#pragma once
// "Select visible Bands": the band names of the plan and then its mode names, each with a
// tick; the ticks are the cluster table's bands-and-modes filter ([BandFilter]).
#include <QDialog>

class QListWidget;
class TTvIniFile;

class TBandFilterForm : public QDialog {
  Q_OBJECT

 public:
  TBandFilterForm(const QStringList& entries, const TTvIniFile& ini, QWidget* parent = nullptr);
  // The ticks into [BandFilter], one key per entry.
  void WriteTicks(TTvIniFile& ini) const;
  QListWidget* List() const { return list_; }

 private:
  QListWidget* list_ = nullptr;
};
