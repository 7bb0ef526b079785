#include "settings/ui/FormState.h"

#include "settings/WindowNames.h"
#include "settings/ui/QtValues.h"

#include "common/Messages.h"
#include "common/Numbers.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {
QPointer<QWidget> gMainWindow;

QString SectionOf(const QWidget* window) { return window->objectName(); }

bool FixedSize(const QWidget* window) { return window->minimumSize() == window->maximumSize(); }

int StateCode(const QWidget* window) {
  if (window->isMinimized()) return 1;
  if (window->isMaximized()) return 2;
  return 0;
}

Qt::WindowStates StateFromCode(int code) {
  switch (code) {
    case 1: return Qt::WindowMinimized;
    case 2: return Qt::WindowMaximized;
    default: return Qt::WindowNoState;
  }
}

QRect NormalBounds(const QWidget* window) {
  if (window->isMaximized() || window->isMinimized() || window->isFullScreen()) {
    const QRect normal = window->normalGeometry();
    if (normal.isValid()) return normal;
  }
  return window->geometry();
}

QRect Desktop(const QWidget* window) {
  QScreen* screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
}

// ---- properties -------------------------------------------------------------------------

// Component names in the view file ignore letter case: some marks are stored as
// "BandmapMenu" for the item "BandMapMenu". An exact match wins.
QObject* FindComponent(QWidget* window, const QString& name) {
  if (window->objectName() == name) return window;
  if (QObject* exact = window->findChild<QObject*>(name)) return exact;
  if (window->objectName().compare(name, Qt::CaseInsensitive) == 0) return window;
  for (QObject* child : window->findChildren<QObject*>())
    if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) return child;
  return nullptr;
}

bool FindProperty(const QObject* object, const QString& name, QMetaProperty* out) {
  const QMetaObject* meta = object->metaObject();
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    if (QLatin1String(p.name()).compare(name, Qt::CaseInsensitive) == 0) {
      *out = p;
      return true;
    }
  }
  // A combo box's text is its current text.
  if (qobject_cast<const QComboBox*>(object) && name.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0)
    return FindProperty(object, QStringLiteral("currentText"), out);
  return false;
}

int EnumValue(const QVariant& v) {
  bool ok = false;
  const int i = v.toInt(&ok);
  if (ok) return i;
  if (v.metaType().sizeOf() == sizeof(int)) return *static_cast<const int*>(v.constData());
  return 0;
}

TTvColor TextColor(const QObject* object) {
  const auto* w = qobject_cast<const QWidget*>(object);
  if (!w) return tvcolor::clWindowText;
  const QColor own = w->palette().color(QPalette::WindowText);
  return own == QGuiApplication::palette().color(QPalette::WindowText) ? tvcolor::clWindowText : FromQColor(own);
}

bool PropertyText(const QObject* object, const QMetaProperty& p, QString* out) {
  const QVariant v = p.read(object);
  if (p.isEnumType()) {
    const QMetaEnum e = p.enumerator();
    const int value = EnumValue(v);
    if (e.isFlag()) {
      QString keys = QString::fromLatin1(e.valueToKeys(value));
      keys.replace(QLatin1Char('|'), QLatin1Char(','));
      *out = QLatin1Char('[') + keys + QLatin1Char(']');
      return true;
    }
    const char* key = e.valueToKey(value);
    if (!key) return false;
    *out = QString::fromLatin1(key);
    return true;
  }
  switch (p.metaType().id()) {
    case QMetaType::Bool:
      *out = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
      return true;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::LongLong: case QMetaType::SChar: case QMetaType::UChar:
      *out = QString::number(v.toLongLong());
      return true;
    case QMetaType::ULong: case QMetaType::ULongLong:
      *out = QString::number(v.toULongLong());
      return true;
    case QMetaType::QChar: case QMetaType::Char: case QMetaType::Char16:
      *out = v.toChar().isNull() ? QString() : QString(v.toChar());
      return true;
    case QMetaType::Double: case QMetaType::Float:
      *out = FormatFloatExact(v.toDouble());
      return true;
    case QMetaType::QString:
      *out = v.toString();
      return true;
    case QMetaType::QVariant:
      *out = v.toString();
      return true;
    case QMetaType::QFont:
      *out = FontToString(FromQFont(v.value<QFont>(), TextColor(object)));
      return true;
    default:
      return false;
  }
}

void ApplyFont(QObject* object, const QMetaProperty& p, const QString& text) {
  TTvFont font = FromQFont(p.read(object).value<QFont>(), TextColor(object));
  ApplyFontString(text, &font);
  p.write(object, ToQFont(font));
  auto* w = qobject_cast<QWidget*>(object);
  if (w && !font.color.IsThemeColor() && font.color != tvcolor::clNone && font.color != tvcolor::clDefault) {
    QPalette palette = w->palette();
    const QColor c = ToQColor(font.color);
    palette.setColor(QPalette::WindowText, c);
    palette.setColor(QPalette::Text, c);
    palette.setColor(QPalette::ButtonText, c);
    w->setPalette(palette);
  }
}

void ApplyPropertyText(QObject* object, const QMetaProperty& p, const QString& text) {
  if (auto* combo = qobject_cast<QComboBox*>(object);
      combo && !combo->isEditable() && QLatin1String(p.name()) == QLatin1String("currentText")) {
    int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0 && combo->count() > 0) index = 0;
    if (index >= 0) combo->setCurrentIndex(index);
    return;
  }
  if (p.isEnumType()) {
    const QMetaEnum e = p.enumerator();
    if (e.isFlag()) {
      int value = 0;
      const QStringList ids =
          text.split(QRegularExpression(QStringLiteral("[\\s,\\[\\]]+")), Qt::SkipEmptyParts);
      for (const QString& id : ids) {
        for (int k = 0; k < e.keyCount(); ++k) {
          if (id.compare(QLatin1String(e.key(k)), Qt::CaseInsensitive) == 0) {
            value |= e.value(k);
            break;
          }
        }
      }
      p.write(object, QVariant(value));
      return;
    }
    for (int k = 0; k < e.keyCount(); ++k) {
      if (text.compare(QLatin1String(e.key(k)), Qt::CaseInsensitive) == 0) {
        p.write(object, QVariant(e.value(k)));
        return;
      }
    }
    return;
  }
  switch (p.metaType().id()) {
    case QMetaType::Bool:
      if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) p.write(object, true);
      else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) p.write(object, false);
      return;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::LongLong: case QMetaType::SChar: case QMetaType::UChar:
    case QMetaType::ULong: case QMetaType::ULongLong: {
      bool ok = false;
      const qlonglong v = text.trimmed().toLongLong(&ok);
      p.write(object, QVariant(ok ? v : 0LL));
      return;
    }
    case QMetaType::QChar: case QMetaType::Char: case QMetaType::Char16:
      p.write(object, QVariant::fromValue(text.isEmpty() ? QChar() : text[0]));
      return;
    case QMetaType::Double: case QMetaType::Float: {
      double v = 0;
      if (TryStrToFloat(text.trimmed(), &v)) p.write(object, v);
      return;
    }
    case QMetaType::QString: case QMetaType::QVariant:
      p.write(object, text);
      return;
    case QMetaType::QFont:
      ApplyFont(object, p, text);
      return;
    default:
      return;
  }
}

struct TPropertyRef {
  QObject* object = nullptr;
  QMetaProperty property;
  QString key;
};

bool ResolveProperty(QWidget* window, const QString& entry, TPropertyRef* ref) {
  const qsizetype dot = entry.indexOf(QLatin1Char('.'));
  if (dot <= 0) return false;
  const QString component = entry.left(dot);
  const QString property = entry.mid(dot + 1);
  ref->object = FindComponent(window, component);
  if (!ref->object || !FindProperty(ref->object, property, &ref->property)) return false;
  ref->key = component + QLatin1Char('_') + property;
  return true;
}

// ---- menu item and tool button ---------------------------------------------------------

void MarkWindowOpen(QWidget* window, bool open) {
  QWidget* main = gMainWindow.data();
  if (!main || window == main) return;
  const QString name = window->objectName();
  if (auto* item = main->findChild<QAction*>(WindowMenuName(name))) item->setChecked(open);
  QObject* button = main->findChild<QObject*>(WindowButtonName(name));
  if (auto* action = qobject_cast<QAction*>(button)) {
    action->setChecked(open);
  } else if (auto* b = qobject_cast<QAbstractButton*>(button)) {
    if (b->isCheckable()) b->setChecked(open);
    else b->setDown(open);
  }
}

const char* ModeWord(TFormStateMode mode) {
  switch (mode) {
    case TFormStateMode::Create: return "Create";
    case TFormStateMode::Destroy: return "Destroy";
    case TFormStateMode::Show: return "Show";
    case TFormStateMode::Close: return "Close";
  }
  return "";
}
}  // namespace

void SavePosition(QWidget* window, TTvIniFile& file) {
  const QString section = SectionOf(window);
  const QRect bounds = NormalBounds(window);
  file.WriteInteger(section, QStringLiteral("Left"), bounds.x());
  file.WriteInteger(section, QStringLiteral("Top"), bounds.y());
  file.WriteInteger(section, QStringLiteral("State"), StateCode(window));
  if (!FixedSize(window)) {
    file.WriteInteger(section, QStringLiteral("Width"), bounds.width());
    file.WriteInteger(section, QStringLiteral("Height"), bounds.height());
  }
}

void RestorePosition(QWidget* window, const TTvIniFile& file) {
  const QString section = SectionOf(window);
  const QRect current = NormalBounds(window);
  int left = file.ReadInteger(section, QStringLiteral("Left"), 100);
  int top = file.ReadInteger(section, QStringLiteral("Top"), 100);
  int width = current.width();
  int height = current.height();
  if (!FixedSize(window)) {
    width = file.ReadInteger(section, QStringLiteral("Width"), width);
    height = file.ReadInteger(section, QStringLiteral("Height"), height);
  }
  const QRect desk = Desktop(window);
  const int right = desk.x() + desk.width();
  const int bottom = desk.y() + desk.height();
  if (left >= right - 20) left = std::max(right - width, desk.x());
  if (top >= bottom - 20) top = std::max(bottom - height, desk.y());
  window->setGeometry(left, top, width, height);
}

void RestoreState(QWidget* window, const TTvIniFile& file) {
  const int current = StateCode(window);
  const int stored = file.ReadInteger(SectionOf(window), QStringLiteral("State"), current);
  if (stored == current || stored < 0 || stored > 2) return;
  const QRect normal = NormalBounds(window);
  if (current != 0) window->setWindowState(Qt::WindowNoState);
  // The normal bounds are set while the window is in the normal state, so that they are
  // the ones it returns to from the new state.
  window->setGeometry(normal);
  window->setWindowState(StateFromCode(stored));
}

void SaveProperties(QWidget* window, TTvIniFile& file, const QStringList& properties) {
  const QString section = SectionOf(window);
  for (const QString& entry : properties) {
    TPropertyRef ref;
    QString text;
    if (!ResolveProperty(window, entry, &ref) || !PropertyText(ref.object, ref.property, &text)) continue;
    file.WriteString(section, ref.key, text);
  }
}

void RestoreProperties(QWidget* window, const TTvIniFile& file, const QStringList& properties) {
  const QString section = SectionOf(window);
  for (const QString& entry : properties) {
    TPropertyRef ref;
    QString current;
    if (!ResolveProperty(window, entry, &ref) || !ref.property.isWritable() ||
        !PropertyText(ref.object, ref.property, &current))
      continue;
    const QString text = file.ReadString(section, ref.key, current);
    if (text != current) ApplyPropertyText(ref.object, ref.property, text);
  }
}

void WriteCheckList(TTvIniFile& file, const QString& section, const QString& key, const QListWidget* box) {
  QStringList checked;
  for (int i = 0; i < box->count(); ++i)
    if (box->item(i)->checkState() == Qt::Checked) checked.append(box->item(i)->text());
  file.WriteStrings(section, key, checked);
}

void ReadCheckList(const TTvIniFile& file, const QString& section, const QString& key, QChar separator,
                   QListWidget* box) {
  const QStringList stored = file.ReadCheckListItems(section, key, separator);
  for (int i = 0; i < box->count(); ++i)
    if (stored.contains(box->item(i)->text())) box->item(i)->setCheckState(Qt::Checked);
}

TTvIniFile::TProgress LabelProgress(QLabel* label) {
  QPointer<QLabel> target(label);
  return [target](const QString& text) {
    if (!target) return;
    target->setText(text);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
}

void SetMainWindow(QWidget* window) { gMainWindow = window; }
QWidget* MainWindow() { return gMainWindow.data(); }

void FormState(QWidget* window, TTvIniFile& file, TFormStateMode mode, const QStringList& properties) {
  try {
    if (!window) throw std::invalid_argument("no window");
    switch (mode) {
      case TFormStateMode::Create:
        RestoreProperties(window, file, properties);
        RestorePosition(window, file);
        break;
      case TFormStateMode::Destroy:
        SavePosition(window, file);
        SaveProperties(window, file, properties);
        break;
      case TFormStateMode::Show:
        RestoreState(window, file);
        MarkWindowOpen(window, true);
        break;
      case TFormStateMode::Close:
        MarkWindowOpen(window, false);
        break;
    }
  } catch (...) {
    ShowMessage(QStringLiteral("Error %1 %2").arg(QLatin1String(ModeWord(mode)), window ? window->objectName() : QString()),
                QStringLiteral("Error!"));
  }
}
