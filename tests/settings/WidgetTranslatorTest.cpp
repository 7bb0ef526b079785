// Translating a window's texts with a language file.
#include "settings/ui/WidgetTranslator.h"

#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Each caption is looked up once, so "Öffnen=twice" is never applied to "Öffnen". The expectations
// show entries replacing inside longer captions ("(Open)", "Open more text") and "&Open" losing
// its ampersand. Object names stay, as do the line edit, combo and list items, and the table
// view's tool tip.
TEST(WidgetTranslator, TranslatesCaptionsOnceAndLeavesDataEntryAlone) {
  TLanguageFile language;
  // The second line would show a text translated twice.
  language.SetLines({"Open=\u00D6ffnen", "\u00D6ffnen=twice", "File=Datei", "Band=Band (de)", "Hint=Hinweis"});

  QWidget window;
  window.setObjectName("Open");
  window.setWindowTitle("File");
  auto* button = new QPushButton("&Open", &window);
  button->setObjectName("OpenButton");
  button->setToolTip("Hint");
  auto* group = new QGroupBox("(Open)", &window);
  auto* label = new QLabel("Open more text", group);
  auto* edit = new QLineEdit("Open", &window);
  auto* combo = new QComboBox(&window);
  combo->addItem("Open");
  auto* list = new QListWidget(&window);
  list->addItem("Open");
  auto* grid = new QTableView(&window);
  grid->setToolTip("Open");
  auto* tree = new QTreeWidget(&window);
  // Header labels and tree items, child items included, are translated, unlike the list widget's
  // items.
  tree->setHeaderLabels({"Band", "Mode"});
  auto* node = new QTreeWidgetItem(tree, {"File", "CW"});
  new QTreeWidgetItem(node, {"Open"});

  QMenu menu("&File");  // not owned by the window: reached through the tool bar's actions
  QAction* shared = menu.addAction("Open");  // also on the tool bar: translated once
  QMenu* sub = menu.addMenu("Open more text");
  QAction* inner = sub->addAction("File");
  auto* toolBar = new QToolBar(&window);
  toolBar->addAction(shared);
  toolBar->addAction(menu.menuAction());

  TranslateWidgetTree(&window, language);
  EXPECT_EQ(window.windowTitle(), "Datei");
  EXPECT_EQ(window.objectName(), "Open");
  EXPECT_EQ(button->text(), "\u00D6ffnen");
  EXPECT_EQ(button->objectName(), "OpenButton");
  EXPECT_EQ(button->toolTip(), "Hinweis");
  EXPECT_EQ(group->title(), "(\u00D6ffnen)");
  EXPECT_EQ(label->text(), "\u00D6ffnen more text");
  EXPECT_EQ(edit->text(), "Open");
  EXPECT_EQ(combo->itemText(0), "Open");
  EXPECT_EQ(list->item(0)->text(), "Open");
  EXPECT_EQ(grid->toolTip(), "Open");
  EXPECT_EQ(tree->headerItem()->text(0), "Band (de)");
  EXPECT_EQ(node->text(0), "Datei");
  EXPECT_EQ(node->child(0)->text(0), "\u00D6ffnen");
  EXPECT_EQ(menu.title(), "Datei");
  EXPECT_EQ(shared->text(), "\u00D6ffnen");
  EXPECT_EQ(shared->toolTip(), "\u00D6ffnen");  // follows the text: not translated twice
  EXPECT_EQ(sub->title(), "\u00D6ffnen more text");
  EXPECT_EQ(inner->text(), "Datei");
}

// Given a path, TranslateWidgetTree returns false and changes nothing when the file cannot be
// read. It returns true once a readable file is loaded and applied.
TEST(WidgetTranslator, UnreadableFileChangesNothing) {
  QLabel label("Open");
  EXPECT_FALSE(TranslateWidgetTree(&label, QStringLiteral("/nonexistent/none.lng")));
  EXPECT_EQ(label.text(), "Open");
  TTestDataFolder folder;
  WriteWholeFile(folder.File("x.lng"), "Open=Auf\r\n");
  EXPECT_TRUE(TranslateWidgetTree(&label, folder.File("x.lng")));
  EXPECT_EQ(label.text(), "Auf");
}

}  // namespace
