/*
 * A top-level tool window that applies and saves its form state in a view settings file when it is
 * shown and closed, and emits Activated with its focus number on becoming active. A registry maps
 * base names to factories, which CreateToolForm uses to build such windows.
 */
#include "shell/app/ui/ToolForm.h"

#include "shell/ui/FormState.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHash>

TToolForm::TToolForm(const QString& base, TTvIniFile* view, QWidget* owner)
    : QWidget(owner, Qt::Window), view_(view), base_(base) {
  setObjectName(base + QStringLiteral("Form"));
}

void TToolForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events, such as restoring from minimized, are skipped.
  if (view_ && !event->spontaneous()) FormState(this, *view_, TFormStateMode::Show);
}

void TToolForm::closeEvent(QCloseEvent* event) {
  if (view_) FormState(this, *view_, TFormStateMode::Close);
  QWidget::closeEvent(event);
}

void TToolForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) emit Activated(focusNumber_);
}

namespace {
QHash<QString, TToolFormFactory>& Registry() {
  static QHash<QString, TToolFormFactory> registry;
  return registry;
}
}  // namespace

void RegisterToolForm(const QString& base, TToolFormFactory factory) { Registry().insert(base, std::move(factory)); }

bool IsToolFormRegistered(const QString& base) { return Registry().contains(base); }

TToolForm* CreateToolForm(const QString& base, TTvIniFile* view, QWidget* owner) {
  auto it = Registry().constFind(base);
  // An unregistered base gives nullptr.
  if (it == Registry().constEnd()) return nullptr;
  return (*it)(view, owner);
}
