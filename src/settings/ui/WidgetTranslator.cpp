/*
 * Translates the visible texts of an object tree through a language file, and hooks an
 * application-wide event filter that does the same for each top-level window when it first shows.
 * The walk recurses through children, the actions of widgets, action menus and menu actions. A
 * visited set keeps each object to one pass, because menus and actions can be reached along
 * several of these paths. Each object's string properties are collected first and written
 * afterwards. Tree-widget items and tab titles, which are not properties, are handled separately.
 */
#include "settings/ui/WidgetTranslator.h"

#include <QTabWidget>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>

#include <utility>
#include <vector>

namespace {
// The match is exact and case-sensitive against the property name.
bool SkippedProperty(const char* name) {
  static const char* const kSkipped[] = {"objectName", "styleSheet", "windowFilePath",
                                         "inputMask", "displayFormat", "iconText"};
  for (const char* s : kSkipped)
    if (qstrcmp(name, s) == 0) return true;
  return false;
}

// Returning true makes Visit stop before the children, so nothing inside these widgets is
// translated either. QTreeWidget is an item view but is let through.
bool SkippedObject(const QObject* o) {
  if (qobject_cast<const QLineEdit*>(o) || qobject_cast<const QTextEdit*>(o) ||
      qobject_cast<const QPlainTextEdit*>(o) || qobject_cast<const QComboBox*>(o) ||
      qobject_cast<const QAbstractSpinBox*>(o))
    return true;
  return qobject_cast<const QAbstractItemView*>(o) && !qobject_cast<const QTreeWidget*>(o);
}

class TTranslator {
 public:
  explicit TTranslator(const TLanguageFile& language) : language_(language) {}

  // The object is marked before the skip test, so a skipped object is not examined again when
  // another path reaches it.
  void Visit(QObject* o) {
    if (!o || visited_.contains(o)) return;
    visited_.insert(o);
    if (SkippedObject(o)) return;
    auto* menu = qobject_cast<QMenu*>(o);
    TranslateProperties(o, menu != nullptr);
    // A menu's title is the text of its menu action: it is translated there, once.
    if (menu) Visit(menu->menuAction());
    if (auto* tree = qobject_cast<QTreeWidget*>(o)) TranslateTree(tree);
    // Page titles are no property of the tab widget.
    if (auto* tabs = qobject_cast<QTabWidget*>(o))
      for (int i = 0; i < tabs->count(); ++i) tabs->setTabText(i, language_.Translate(tabs->tabText(i)));
    // menu() may be null; Visit returns at once on null.
    if (auto* action = qobject_cast<QAction*>(o)) Visit(action->menu());
    if (auto* widget = qobject_cast<QWidget*>(o)) {
      // Menus and tool bars show actions that other objects own.
      for (QAction* a : widget->actions()) Visit(a);
    }
    for (QObject* child : o->children()) Visit(child);
  }

 private:
  void TranslateProperties(QObject* o, bool isMenu) {
    // All texts are read before any is written: some properties follow others (an action's
    // tool tip shows its text until it has its own) and must not be translated twice.
    std::vector<std::pair<QMetaProperty, QVariant>> changes;
    const QMetaObject* meta = o->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
      const QMetaProperty p = meta->property(i);
      if (!p.isReadable() || !p.isWritable() || SkippedProperty(p.name())) continue;
      if (isMenu && qstrcmp(p.name(), "title") == 0) continue;
      const int type = p.metaType().id();
      // Empty strings are left alone, and a string is queued only when the translation changed it.
      if (type == QMetaType::QString) {
        const QString text = p.read(o).toString();
        if (text.isEmpty()) continue;
        const QString translated = language_.Translate(text);
        if (translated != text) changes.emplace_back(p, translated);
      } else if (type == QMetaType::QStringList) {
        QStringList items = p.read(o).toStringList();
        for (QString& item : items) item = language_.Translate(item);
        changes.emplace_back(p, items);
      }
    }
    // All writes happen after all reads, so no property is read after a related property was
    // written.
    for (auto& [p, value] : changes) p.write(o, value);
  }

  // Recurses through every column of the item and then through all its children.
  void TranslateItem(QTreeWidgetItem* item) {
    for (int c = 0; c < item->columnCount(); ++c) {
      const QString text = item->text(c);
      if (!text.isEmpty()) item->setText(c, language_.Translate(text));
    }
    for (int i = 0; i < item->childCount(); ++i) TranslateItem(item->child(i));
  }

  void TranslateTree(QTreeWidget* tree) {
    // The header item is translated like any other item.
    if (tree->headerItem()) TranslateItem(tree->headerItem());
    for (int i = 0; i < tree->topLevelItemCount(); ++i) TranslateItem(tree->topLevelItem(i));
  }

  const TLanguageFile& language_;
  QSet<QObject*> visited_;
};
}  // namespace

void TranslateWidgetTree(QObject* root, const TLanguageFile& language) {
  TTranslator translator(language);
  translator.Visit(root);
}

namespace {
// Created with the application as parent, so the application owns and deletes it.
class TWindowTranslator : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only Show events of widgets are considered, and only top-level windows act on them.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      // The flag is set before the language check, so a window first shown while no language is
      // loaded is not translated on later shows.
      if (widget->isWindow() && !widget->property(kTranslatedProperty).toBool()) {
        widget->setProperty(kTranslatedProperty, true);
        if (const auto language = CurrentLanguage()) TranslateWidgetTree(widget, *language);
      }
    }
    // The base filter returns false, so the event still reaches the window.
    return QObject::eventFilter(watched, event);
  }

 private:
  static constexpr const char* kTranslatedProperty = "tovakTranslated";
};
}  // namespace

// A null application returns null and installs nothing.
QObject* InstallWindowTranslator(QObject* application) {
  if (!application) return nullptr;
  auto* filter = new TWindowTranslator(application);
  application->installEventFilter(filter);
  return filter;
}

// A load failure returns before the tree is touched.
bool TranslateWidgetTree(QObject* root, const QString& languageFilePath) {
  TLanguageFile language;
  if (!language.Load(languageFilePath)) return false;
  TranslateWidgetTree(root, language);
  return true;
}
