#include "app/ui/LoadingForm.h"
#include "common/Version.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TLoadingForm::TLoadingForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      bar_(new QProgressBar(this)),
      status_(new QLabel(this)) {
  setObjectName(QStringLiteral("LoadingForm"));
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Box);
  auto* title = new QLabel(QStringLiteral("Loading ..."), frame);
  QFont big = title->font();
  big.setPointSizeF(big.pointSizeF() * 1.8);
  big.setBold(true);
  title->setFont(big);
  title->setAlignment(Qt::AlignCenter);
  auto* version = new QLabel(QStringLiteral("Version ") + TovakVersion(), frame);
  version->setAlignment(Qt::AlignCenter);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  status_->setFrameShape(QFrame::StyledPanel);
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(24, 18, 24, 12);
  inner->addWidget(title);
  inner->addWidget(version);
  inner->addSpacing(8);
  inner->addWidget(bar_);
  inner->addWidget(status_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
  resize(360, sizeHint().height());
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TLoadingForm::SetProgress(int percent, const QString& status) {
  bar_->setValue(percent);
  status_->setText(status);
  if (isVisible()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int TLoadingForm::Progress() const { return bar_->value(); }
QString TLoadingForm::Status() const { return status_->text(); }
