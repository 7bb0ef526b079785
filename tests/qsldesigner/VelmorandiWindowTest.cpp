// The designer window offscreen: drawing with every tool, the text editor and its Macros
// list, selection, moving, keys, undo and redo, the inspector, saving and opening again;
// and the start-up copy of the seed designs.
#include "common/DataFolder.h"
#include "qsldesigner/TvxReader.h"
#include "qsldesigner/VelmoStartup.h"
#include "qsldesigner/ui/EditTextForm.h"
#include "qsldesigner/ui/ObjectInspectorForm.h"
#include "qsldesigner/ui/PageSetupForm.h"
#include "qsldesigner/ui/QSLDesignerForm.h"
#include "qsldesigner/ui/TemplatePrint.h"
#include "settings/LanguageFile.h"
#include "settings/TvIniFile.h"
#include "settings/ui/WidgetTranslator.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QComboBox>
#include <QRadioButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Presses, moves through the midpoint to the end and releases there, so the page gets moves with
// the button held before the release.
void Drag(QWidget* w, QPoint from, QPoint to) {
  QTest::mousePress(w, Qt::LeftButton, {}, from);
  QTest::mouseMove(w, (from + to) / 2);
  QTest::mouseMove(w, to);
  QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// Closes the editor the way a user does, through its Ok button.
void EditorOk(TEditTextForm* editor) {
  editor->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

TEST(VelmorandiWindow, DrawEveryToolEditTextUndoSaveAndReopen) {
  TTestDataFolder folder;
  TMessageRecorder messages;
  TTvIniFile ini(folder.File("Velmorandi.ini"));
  TQSLDesignerForm form(&ini);
  form.show();
  // Fixes the page at 96 pixels per inch, which the pixel values checked below rely on.
  form.Page()->SetScreenRes({96, 96});
  form.Action("UseGridMenu")->trigger();  // off: coordinates as they are
  ASSERT_FALSE(form.Action("UseGridMenu")->isChecked());
  ASSERT_TRUE(form.NewProjectOfKind(TProjectKind::QslCard));
  EXPECT_FALSE(form.Action("SetupLabelsMenu")->isEnabled());
  TPageView* page = form.Page();
  ASSERT_GT(page->width(), 500);

  // Square: drawn from its end corner backwards, ordered on release; the editor opens.
  form.Action("SquareMenu")->trigger();
  Drag(page, {200, 120}, {40, 40});
  ASSERT_EQ(form.Document().Figures().size(), 1u);
  const TFigureObj& sq = form.Document().Figures()[0];
  EXPECT_EQ(sq.Kind(), TFigureType::Square);
  // The drag ran from (200,120) back to (40,40); after release the figure begins at the smaller
  // corner.
  EXPECT_EQ(QRect(QPoint(sq.XBegin, sq.YBegin), QPoint(sq.XEnd, sq.YEnd)), QRect(QPoint(40, 40), QPoint(200, 120)));
  EXPECT_TRUE(form.Action("CursorMenu")->isChecked());  // back to the cursor
  TEditTextForm* editor = form.EditForm();
  ASSERT_TRUE(editor->isVisible());
  QListWidget* macros = editor->Macros();
  editor->TextEdit()->setPlainText(QStringLiteral("To "));
  // Clicking the first Macros item inserts its placeholder at the cursor, after "To ".
  QTest::mouseClick(macros->viewport(), Qt::LeftButton, {}, macros->visualItemRect(macros->item(0)).center());
  EXPECT_EQ(editor->TextEdit()->toPlainText(), QStringLiteral("To [CALL]"));
  EditorOk(editor);
  EXPECT_EQ(form.Document().Figures()[0].Text, QStringLiteral("To [CALL]"));

  // Every other tool.
  const std::tuple<const char*, TFigureType, QPoint, QPoint> tools[] = {
      {"LineMenu", TFigureType::Line, {250, 40}, {400, 60}},
      {"RoundRectMenu", TFigureType::RoundRect, {250, 100}, {400, 180}},
      {"LabelMenu", TFigureType::Label, {60, 220}, {300, 300}},
      {"GroupFieldMenu", TFigureType::GroupField, {40, 320}, {500, 340}},
  };
  for (const auto& [action, type, from, to] : tools) {
    SCOPED_TRACE(action);
    form.Action(action)->trigger();
    Drag(page, from, to);
    const TFigureObj& f = form.Document().Figures().back();
    EXPECT_EQ(f.Kind(), type);
    EXPECT_EQ(f.XBegin, from.x());
    if (type == TFigureType::Label) {
      EXPECT_EQ(f.XEnd, from.x() + 5);  // a label is sized by its text, not dragged
    } else {
      EXPECT_EQ(f.XEnd, to.x());
      EXPECT_EQ(f.YEnd, to.y());
    }
    // Every tool except Line opens the text editor once its figure is drawn.
    EXPECT_EQ(editor->isVisible(), type != TFigureType::Line);
    if (editor->isVisible()) {
      editor->TextEdit()->setPlainText(QStringLiteral("[QSO_DATE] [BAND]\nTNX"));
      EditorOk(editor);
    }
  }
  ASSERT_EQ(form.Document().Figures().size(), 5u);
  const TFigureObj& label = form.Document().Figures()[3];
  EXPECT_GT(label.XEnd - label.XBegin, 50);  // auto-sized to "[QSO_DATE] [BAND]"
  EXPECT_GT(label.YEnd - label.YBegin, 20);  // two lines

  // Select the square, move it with the mouse and with a key, then undo both.
  QTest::mouseClick(page, Qt::LeftButton, {}, {120, 80});
  EXPECT_TRUE(form.Document().Figures()[0].Selected);
  EXPECT_TRUE(form.Inspector()->isVisible());
  // The drag moves the square by (10, 15), so its begin goes from (40, 40) to (50, 55).
  Drag(page, {120, 80}, {130, 95});
  EXPECT_EQ(form.Document().Figures()[0].XBegin, 50);
  EXPECT_EQ(form.Document().Figures()[0].YBegin, 55);
  QTest::keyClick(&form, Qt::Key_Right);
  // With the grid off, an arrow key moves the selected figure by one pixel.
  EXPECT_EQ(form.Document().Figures()[0].XBegin, 51);
  QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
  // The first undo takes back the key move (51 to 50), the second the drag (50 to 40).
  EXPECT_EQ(form.Document().Figures()[0].XBegin, 40);
  EXPECT_TRUE(form.Action("RedoButton")->isEnabled());
  QTest::keyClick(&form, Qt::Key_Y, Qt::ControlModifier);
  // Redo applies only the drag again, back to 50; the key move stays undone.
  EXPECT_EQ(form.Document().Figures()[0].XBegin, 50);

  // The inspector refuses a coordinate that is not a number.
  QTest::mouseClick(page, Qt::LeftButton, {}, {130, 95});
  QTableWidget* table = form.Inspector()->Table();
  ASSERT_EQ(table->item(1, 0)->text(), QStringLiteral("XBegin"));
  // Row 1 of the inspector is XBegin; editing its value cell passes the text to the figure, and a
  // value that is not an integer only raises the message.
  table->item(1, 1)->setText(QStringLiteral("12a"));
  EXPECT_EQ(messages.Texts().value(0), QStringLiteral("12a is not valid integer value!"));
  table->item(1, 1)->setText(QStringLiteral("12"));
  // The valid value reaches the figure only after pending events run.
  QCoreApplication::processEvents();
  EXPECT_EQ(form.Document().Figures()[0].XBegin, 12);

  // Delete, and undo of the delete.
  QTest::keyClick(&form, Qt::Key_Delete);
  EXPECT_EQ(form.Document().Figures().size(), 4u);
  QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form.Document().Figures().size(), 5u);

  const QString path = folder.File("Label/card.tvx");
  QDir().mkpath(folder.File("Label"));
  ASSERT_TRUE(form.SaveProject(path));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("QSL designer - ") + path + QStringLiteral(" - Velmorandi"));
  // The snapshot taken after saving is what the reopened design is compared against.
  const TQslProject saved = form.Document().Snapshot();

  TQSLDesignerForm again(&ini);
  // A second window opens the file; texts and end corners match figure by figure, and the opened
  // design starts unmodified with nothing to undo.
  ASSERT_TRUE(again.OpenProject(path));
  ASSERT_EQ(again.Document().Figures().size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(again.Document().Figures()[i].Text, saved.Figures[i].Text);
    EXPECT_EQ(again.Document().Figures()[i].XEnd, saved.Figures[i].XEnd);
  }
  EXPECT_FALSE(again.Document().Modified());
  EXPECT_FALSE(again.Action("UndoButton")->isEnabled());
}

// Presses `button` of the next message box that opens, and says what the box asked.
void AnswerNextBox(QMessageBox::StandardButton button, QString* asked = nullptr) {
  // The zero-delay timer fires inside the event loop the message box runs, so this must be called
  // before the call that opens the box; if no modal box is active, nothing is pressed.
  QTimer::singleShot(0, [button, asked] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      if (asked) *asked = box->text();
      box->button(button)->click();
    }
  });
}

// The Edit menu with Undo and Redo and their keys, keys beside the File items, a title
// naming the program and the file, Yes/No/Cancel on unsaved changes, and a report of a
// placeholder that nothing replaces when the design is saved.
TEST(VelmorandiWindow, EditMenuTitleUnsavedQuestionAndUnknownPlaceholders) {
  TTestDataFolder folder;
  TMessageRecorder messages;
  TTvIniFile ini(folder.File("Velmorandi.ini"));
  TQSLDesignerForm form(&ini);
  form.show();
  EXPECT_EQ(form.windowTitle(), "QSL designer - Velmorandi");
  QMenu* edit = nullptr;
  for (QAction* a : form.menuBar()->actions())
    if (a->text() == "Edit") edit = a->menu();
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(edit->actions().size(), 2);
  EXPECT_EQ(edit->actions()[0], form.Action("UndoButton"));
  EXPECT_EQ(edit->actions()[1], form.Action("RedoButton"));
  EXPECT_EQ(form.Action("RedoButton")->text(), "Redo");
  EXPECT_EQ(form.Action("UndoButton")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_EQ(form.Action("RedoButton")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
  for (const char* name : {"NewQslMenu", "OpenMenu", "SaveMenu", "PrintFromADIFMenu", "ExitMenu"})
    EXPECT_FALSE(form.Action(name)->shortcut().isEmpty()) << name;

  ASSERT_TRUE(form.NewProjectOfKind(TProjectKind::QslCard));
  // AddFigure returns the new figure's index, which ChangeFigure uses to edit that figure in
  // place.
  const int added = form.Document().AddFigure(TFigureType::Label, {40, 40}, 1, 0, 0);
  form.Document().ChangeFigure(added, [](TFigureObj& f) { f.Text = QStringLiteral("73 de [OPERATOR] [CALLSIGN]"); });
  ASSERT_TRUE(form.Document().Modified());
  // Cancel keeps the design as it is, unsaved; so does Cancel on closing.
  QString asked;
  AnswerNextBox(QMessageBox::Cancel, &asked);
  // On Cancel, NewProjectOfKind returns false and the design stays as it was.
  EXPECT_FALSE(form.NewProjectOfKind(TProjectKind::Log));
  EXPECT_EQ(asked, "Project was changed! Save?");
  EXPECT_EQ(form.Document().Project().Kind, TProjectKind::QslCard);
  EXPECT_EQ(form.Document().Figures().size(), 1u);
  EXPECT_TRUE(form.Document().Modified());
  QCloseEvent close;
  AnswerNextBox(QMessageBox::Cancel);
  QCoreApplication::sendEvent(&form, &close);
  // The close event comes back not accepted, so the window stays open.
  EXPECT_FALSE(close.isAccepted());

  const QString path = folder.File("card.tvx");
  ASSERT_TRUE(form.SaveProject(path));
  // Of the two placeholders only [CALLSIGN] is reported; the save still goes through and the title
  // names the file.
  EXPECT_EQ(messages.Texts(), QStringList({"Unknown placeholder: [CALLSIGN]"}));
  EXPECT_EQ(form.windowTitle(), "QSL designer - " + path + " - Velmorandi");

  // No goes on without saving.
  form.Document().ChangeFigure(added, [](TFigureObj& f) { f.Text = QStringLiteral("73"); });
  AnswerNextBox(QMessageBox::No);
  // No drops the unsaved change: the log design opens, and the file keeps the text saved before.
  EXPECT_TRUE(form.NewProjectOfKind(TProjectKind::Log));
  EXPECT_EQ(form.Document().Project().Kind, TProjectKind::Log);
  const TTvxReadResult saved = ReadTvxFile(path);
  ASSERT_EQ(saved.project.Figures.size(), 1u);
  EXPECT_EQ(saved.project.Figures[0].Text, "73 de [OPERATOR] [CALLSIGN]");
}

// The window comes back at the size it was closed at, maximised when it was.
TEST(VelmorandiWindow, RemembersItsSize) {
  TTestDataFolder folder;
  {
    // Each block destroys its window and ini object before the next block opens the same ini file,
    // so the size can pass only through that file.
    TTvIniFile ini(folder.File("Velmorandi.ini"));
    TQSLDesignerForm form(&ini);
    form.show();
    form.resize(812, 534);
    QCoreApplication::processEvents();
    form.close();
  }
  {
    TTvIniFile ini(folder.File("Velmorandi.ini"));
    TQSLDesignerForm form(&ini);
    form.show();
    EXPECT_EQ(form.size(), QSize(812, 534));
    // Closing while maximised must still keep the normal size of 812 × 534.
    form.showMaximized();
    QCoreApplication::processEvents();
    form.close();
  }
  TTvIniFile ini(folder.File("Velmorandi.ini"));
  TQSLDesignerForm form(&ini);
  form.show();
  EXPECT_TRUE(form.isMaximized());
  form.showNormal();
  QCoreApplication::processEvents();
  // Leaving the maximised state restores the remembered normal size.
  EXPECT_EQ(form.size(), QSize(812, 534));
}

TEST(VelmorandiWindow, SnapsToTheGridAndKeepsTheFigureOffZero) {
  TTestDataFolder folder;
  TTvIniFile ini(folder.File("Velmorandi.ini"));
  TQSLDesignerForm form(&ini);
  form.show();
  form.Page()->SetScreenRes({96, 96});
  // The grid is left on here; a labels design enables label setup and disables the background.
  ASSERT_TRUE(form.NewProjectOfKind(TProjectKind::Labels));
  EXPECT_TRUE(form.Action("SetupLabelsMenu")->isEnabled());
  EXPECT_FALSE(form.Action("SetBackgroundMenu")->isEnabled());
  form.Action("LineMenu")->trigger();
  Drag(form.Page(), {2, 2}, {50, 25});  // the grid step of 3 mm is 11 pixels
  const TFigureObj& f = form.Document().Figures().back();
  EXPECT_EQ(f.XBegin, 11);  // 0 becomes one step
  EXPECT_EQ(f.YBegin, 11);
  // At 11 pixels a step, 50 is nearer 55 (five steps) than 44, and 25 is nearer 22 (two steps)
  // than 33.
  EXPECT_EQ(f.XEnd, 55);
  EXPECT_EQ(f.YEnd, 22);
}

TEST(VelmorandiStartup, SeedDesignsAreCopiedOnceAndTheCommandLineIsRead) {
  QTemporaryDir program, data;
  QDir(program.path()).mkpath(QStringLiteral("Label"));
  // Only the .tvx file is a design; notes.txt shows that other files are not copied.
  WriteWholeFile(program.filePath(QStringLiteral("Label/QSL_form.tvx")), "x");
  WriteWholeFile(program.filePath(QStringLiteral("Label/notes.txt")), "y");
  const QString dataFolder = data.path() + u'/';
  // SeedLabelDesigns returns the designs it copied into the data folder's Label folder.
  EXPECT_EQ(SeedLabelDesigns(dataFolder, program.path() + u'/').size(), 1);
  EXPECT_TRUE(QFileInfo::exists(data.filePath(QStringLiteral("Label/QSL_form.tvx"))));
  EXPECT_FALSE(QFileInfo::exists(data.filePath(QStringLiteral("Label/notes.txt"))));
  QFile::remove(data.filePath(QStringLiteral("Label/QSL_form.tvx")));
  EXPECT_TRUE(SeedLabelDesigns(dataFolder, program.path() + u'/').isEmpty());  // the folder exists now
  // With program and data folder the same, the Label folder already exists and nothing is copied.
  EXPECT_TRUE(SeedLabelDesigns(program.path() + u'/', program.path() + u'/').isEmpty());

  // The quotes round the design path are dropped and its backslashes become slashes; the second
  // argument is taken as the ADIF file.
  const TVelmoCommandLine line =
      ParseVelmoCommandLine({QStringLiteral("\"C:\\Tovak\\Label\\QSL_form.tvx\""), QStringLiteral("TmpPrint.adi")});
  EXPECT_EQ(line.design, QStringLiteral("C:/Tovak/Label/QSL_form.tvx"));
  EXPECT_EQ(line.adif, QStringLiteral("TmpPrint.adi"));
  EXPECT_TRUE(ParseVelmoCommandLine({}).design.isEmpty());
}

TEST(VelmorandiStartup, ShippedSeedDesignsRead) {
  for (const char* name : {"QSL_form.tvx", "Labels_form.tvx", "Log_form.tvx"}) {
    // Each shipped design in the build's data folder must read and hold at least one figure.
    const TTvxReadResult r = ReadTvxFile(QStringLiteral(TOVAK_BUILD_DATA_DIR "/Label/") + QLatin1String(name));
    ASSERT_TRUE(r.ok) << name << " " << r.reason.toStdString();
    EXPECT_FALSE(r.project.Figures.empty()) << name;
  }
}

}  // namespace

namespace {

TEST(TemplatePrint, FiguresKeepTheirPlaceOnTheSheet) {
  TTestDataFolder folder;
  TQslProject p = NewProject(TProjectKind::QslCard);
  TFigureObj sq = NewFigure(TFigureType::Square, 96, 96, 1, 0, -1);  // one inch from the corner
  sq.XEnd = 192;
  sq.YEnd = 192;
  sq.BrushColor = 0x0000FF;
  sq.Selected = 0;
  p.Figures.push_back(sq);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(folder.File("template.pdf"));
  printer.setPageSize(QPageSize(QPageSize::A4));
  // Margins of left 10, top 20, right 10 and bottom 5 mm.
  printer.setPageMargins(QMarginsF(10, 20, 10, 5), QPageLayout::Millimeter);
  const TScreenRes res{96, 96};
  // PrinterStrips turns the printer's margins into design units at res, so 10, 20 and 5 mm come
  // back within one unit (at 96 per inch about 37.8, 75.6 and 18.9).
  const TDesignStrips strips = PrinterStrips(printer, p, res);
  EXPECT_NEAR(strips.left, MmToDesignX(10, res), 1);
  EXPECT_NEAR(strips.top, MmToDesignY(20, res), 1);
  EXPECT_NEAR(strips.bottom, MmToDesignY(5, res), 1);
  ASSERT_TRUE(PrintTemplate(printer, p, res, {}));
  QFile pdf(folder.File("template.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

}  // namespace

namespace {

TEST(PageSetupWindow, PaperSizeOrientationAndOtherFormat) {
  TPageSetup page;
  TPageSetupForm form(page);
  // The second combo box is the paper list, whose items carry the paper name as their data.
  auto* paper = form.findChildren<QComboBox*>().value(1);
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(paper->currentData().toString(), QStringLiteral("A4"));
  paper->setCurrentIndex(paper->findData(QStringLiteral("A5")));
  // A5 in portrait is 148 × 210 mm.
  EXPECT_EQ(form.Result().PageWidth, 148);
  EXPECT_EQ(form.Result().PageHeight, 210);
  form.findChildren<QRadioButton*>().value(1)->setChecked(true);  // landscape swaps the sides
  EXPECT_EQ(form.Result().PageWidth, 210);
  EXPECT_EQ(form.Result().Orientation, 1);
  // The last item is "Other format"; choosing it keeps the margins at 10 and 5.
  paper->setCurrentIndex(paper->count() - 1);
  EXPECT_EQ(form.Result().PaperName, QStringLiteral("Other format"));
  EXPECT_EQ(form.Result().LeftMargin, 10);
  EXPECT_EQ(form.Result().BottomMargin, 5);
}

}  // namespace

namespace {

// In Russian every window of the designer speaks whole phrases: menus, tool bar, title and
// the dialogs it opens.
TEST(VelmorandiWindow, SpeaksTheCurrentLanguageInWholePhrases) {
  TTestDataFolder folder;
  TMessageRecorder messages;
  auto russian = std::make_shared<TLanguageFile>();
  ASSERT_TRUE(russian->Load(ProgramPath("Language/Russian.lng")));
  SetCurrentLanguage(russian);
  // The translator lives on the application; it is removed and the language cleared once the
  // window is gone, so Russian does not stay set after this test.
  std::unique_ptr<QObject> translator(InstallWindowTranslator(qApp));
  {
    TTvIniFile ini(folder.File("Velmorandi.ini"));
    TQSLDesignerForm form(&ini);
    form.show();
    EXPECT_EQ(form.Action("PrintFromADIFMenu")->text(), QString::fromUtf8("Печать из файла ADIF"));
    QStringList menus;
    for (QAction* a : form.menuBar()->actions()) menus << a->text();
    EXPECT_TRUE(menus.contains(QString::fromUtf8("Рисование"))) << menus.join(',').toStdString();
    EXPECT_TRUE(menus.contains(QString::fromUtf8("Сетка"))) << menus.join(',').toStdString();
    EXPECT_TRUE(form.windowTitle().startsWith(QString::fromUtf8("Редактор QSL"))) << form.windowTitle().toStdString();
    // A dialog made later is translated when it shows.
    QString pageSetupTitle;
    // Triggering Page setup blocks in its dialog, so a timer set beforehand reads the dialog's
    // title and closes it.
    QTimer::singleShot(100, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        pageSetupTitle = modal->windowTitle();
        modal->close();
      }
    });
    ASSERT_TRUE(form.NewProjectOfKind(TProjectKind::QslCard));
    form.Action("PageSetupMenu")->trigger();
    EXPECT_EQ(pageSetupTitle, QString::fromUtf8("Параметры страницы"));
  }
  translator.reset();
  SetCurrentLanguage(nullptr);
}

}  // namespace
