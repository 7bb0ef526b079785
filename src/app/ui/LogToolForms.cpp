#include "app/ui/LogToolForms.h"

#include "common/Messages.h"
#include "qso/ui/NotStandardCallForm.h"
#include "qso/ui/QsoEntryForm.h"
#include "qso/ui/WorkedConfirmedForm.h"

#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>

TWorkedConfirmedToolForm::TWorkedConfirmedToolForm(const TWkdStat* stat, const QStringList& bands,
                                                   const QStringList& modes, TTvIniFile* view, QWidget* owner)
    : TToolForm(QStringLiteral("WorkedConfirmed"), view, owner),
      grid_(new TWorkedConfirmedForm(stat, bands, modes, view, this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid_);
  setWindowTitle(grid_->windowTitle());
  connect(grid_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
  resize(520, 300);
}

TNotStandartCallToolForm::TNotStandartCallToolForm(TApply apply, TTvIniFile* view, QWidget* owner)
    : TToolForm(QStringLiteral("NotStandartCall"), view, owner) {
  setWindowTitle(QStringLiteral("Not standart callsign"));
  QString error;
  if (!OpenNotStandardTable(rules_, NotStandardTablePath(), &error))
    ShowMessage(error, QStringLiteral("Error!"));
  panel_ = new TNotStandardCallPanel(
      &rules_,
      [apply](TTarnTable& rules, const std::function<void(int, int)>& progress) {
        if (apply) apply(ReadNotStandardRules(rules), progress);
      },
      this);
  connect(panel_, &TNotStandardCallPanel::Finished, this, &QWidget::close);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("CloseButton"));
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(panel_);
  layout->addWidget(close, 0, Qt::AlignRight);
  resize(480, 300);
}

void TNotStandartCallToolForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  TToolForm::keyPressEvent(event);
}

TQsoEntryToolForm::TQsoEntryToolForm(TQsoEntry& entry, const TStatusLooks& looks, TTvIniFile* view, QWidget* owner)
    : TToolForm(QStringLiteral("QSOEntry"), view, owner), panel_(new TQsoEntryForm(entry, view, looks, this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panel_);
  setWindowTitle(panel_->Caption());
  connect(panel_, &TQsoEntryForm::CaptionChanged, this, &QWidget::setWindowTitle);
  connect(panel_, &TQsoEntryForm::CloseWanted, this, &QWidget::close);
  resize(560, 300);
}

void TQsoEntryToolForm::closeEvent(QCloseEvent* event) {
  panel_->SaveSettings();
  TToolForm::closeEvent(event);
}
