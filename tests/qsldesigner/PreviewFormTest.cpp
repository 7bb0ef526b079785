// The print preview offscreen: paging, zoom, one or two pages, the status line, printing a
// range through Qt's PDF printer, pages saved as pictures; the designer's printing from an
// ADIF file and the removal of the hand-off file.
#include "PdfText.h"
#include "callsign/FndCall.h"
#include "qsldesigner/AdifCardReader.h"
#include "qsldesigner/PagePictures.h"
#include "qsldesigner/TvxWriter.h"
#include "qsldesigner/VelmoStartup.h"
#include "qsldesigner/ui/PreviewForm.h"
#include "qsldesigner/ui/QSLDesignerForm.h"
#include "qsldesigner/ui/TemplatePrint.h"
#include "settings/TvIniFile.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QScrollArea>
#include <QTimer>

#include <tuple>

#include <gtest/gtest.h>

namespace {

TQslProject LabelsDesign() {
  TQslProject p = NewProject(TProjectKind::Labels);
  TFigureObj f = NewFigure(TFigureType::Label, 50, 50, 1, 0, 0);
  f.Text = QStringLiteral("[CALL]");
  f.FontName = QStringLiteral("DejaVu Sans");
  f.HAlign = 0;
  f.Selected = 0;
  p.Figures.push_back(f);
  return p;
}

std::vector<TQSORect> CardsOf(const QStringList& calls) {
  std::vector<TQSORect> cards;
  for (const QString& call : calls) {
    TQSORect c;
    c.SetContactCount(1);
    c.SetCard(QStringLiteral("CALL"), call);
    cards.push_back(c);
  }
  return cards;
}

QStringList Calls(int n) {
  QStringList calls;
  for (int i = 1; i <= n; ++i) calls << QStringLiteral("K1A%1").arg(i, 2, 10, QLatin1Char('0'));
  return calls;
}

TEST(PreviewForm, PagesZoomAndStatusLine) {
  const TQslProject design = LabelsDesign();
  const std::vector<TQSORect> cards = CardsOf(Calls(25));
  const TCardPages pages{&design, &cards, 3, {96, 96}};
  TPreviewForm preview(pages, {});
  preview.show();
  ASSERT_EQ(preview.PageCount(), 3);
  EXPECT_EQ(preview.StatusText(), "Page 1 of 3");
  EXPECT_EQ(preview.ZoomBox()->currentText(), "100%");
  EXPECT_FALSE(preview.Action("PrevButton")->isEnabled());
  EXPECT_TRUE(preview.Action("GoToPageButton")->isEnabled());
  EXPECT_EQ(preview.Action("OnePageButton")->toolTip(), "Display One page at a time");
  EXPECT_EQ(preview.Action("PrintButton")->toolTip(), "Print the Current Document");
  preview.Action("NextButton")->trigger();
  EXPECT_EQ(preview.StatusText(), "Page 2 of 3");
  preview.Action("LastButton")->trigger();
  EXPECT_EQ(preview.CurrentPage(), 2);
  EXPECT_FALSE(preview.Action("NextButton")->isEnabled());
  preview.GoToPage(99);
  EXPECT_EQ(preview.CurrentPage(), 2);
  preview.Action("FirstButton")->trigger();

  preview.SetZoomText(QStringLiteral("50%"));
  EXPECT_DOUBLE_EQ(preview.Zoom(), 0.5);
  EXPECT_EQ(preview.findChild<QLabel*>("ZoomLabel")->text(), "50%");
  QWidget* area = preview.findChild<QWidget*>("PreviewArea");
  const int oneWidth = area->width();
  preview.Action("TwoPagesButton")->trigger();
  EXPECT_TRUE(preview.TwoPages());
  EXPECT_GT(area->width(), oneWidth * 3 / 2);
  preview.Action("NextButton")->trigger();  // two pages at a time
  EXPECT_EQ(preview.CurrentPage(), 2);
  preview.Action("FitToPageButton")->trigger();
  EXPECT_LE(area->height(), preview.findChild<QScrollArea*>()->viewport()->height());
  EXPECT_EQ(preview.ZoomBox()->currentText(), "Fit To Page");
  preview.Action("GridButton")->trigger();
  // Every state paints (the grid, two boxes with only one page left).
  EXPECT_FALSE(area->grab().isNull());
}

TEST(PreviewForm, NoContactsShowsAnEmptyPage) {
  const TQslProject design = NewProject(TProjectKind::Log);
  const std::vector<TQSORect> none;
  const TCardPages pages{&design, &none, 0, {96, 96}};
  TPreviewForm preview(pages, {});
  preview.show();
  EXPECT_EQ(preview.PageCount(), 0);
  EXPECT_EQ(preview.StatusText(), "no contacts");
  EXPECT_EQ(preview.findChild<QLabel*>("PageLabel")->text(), "no contacts");
  EXPECT_FALSE(preview.Action("PrintButton")->isEnabled());
  EXPECT_FALSE(preview.Action("SaveButton")->isEnabled());
  EXPECT_FALSE(preview.Action("GoToPageButton")->isEnabled());
  preview.SetZoomText(QStringLiteral("Fit To Width"));
  const QImage shot = preview.findChild<QWidget*>("PreviewArea")->grab().toImage();
  EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(Qt::white));
}

TEST(PreviewForm, PrintsARangeThroughThePdfPrinter) {
  TTestDataFolder folder;
  const TQslProject design = LabelsDesign();
  const std::vector<TQSORect> cards = CardsOf(Calls(12));
  const TCardPages pages{&design, &cards, 3, {96, 96}};
  TPreviewForm preview(pages, {});
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::A4));
  const QString pdf = folder.File("preview.pdf");
  printer.setOutputFileName(pdf);
  ASSERT_TRUE(preview.PrintPages(printer, 0, 1));
  const TPdfText text = ReadPdfText(pdf);
  ASSERT_TRUE(text.ok) << "pdftotext (poppler-utils, scripts/setup) is needed";
  ASSERT_EQ(text.pages.size(), 2u);
  EXPECT_NEAR(text.pages[0].width(), 595, 1);
  EXPECT_NEAR(text.pages[0].height(), 842, 1);
  // Words come back in reading order (across the columns); which page holds which card is
  // what counts here, the places are checked below and by the command-line test.
  QStringList first = text.WordsOnPage(0), second = text.WordsOnPage(1);
  first.sort();
  second.sort();
  EXPECT_EQ(first, Calls(7));
  EXPECT_EQ(second, Calls(12).mid(7));
  // The first card sits in the fourth label of the first column: 3 x 30 mm below the
  // sheet's first label, whatever the printer's margins.
  const TPdfWord* w = text.Find(QStringLiteral("K1A01"));
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR(w->y, (50 + 3 * 113) * 72.0 / 96, 6);
  EXPECT_NEAR(w->x, 50 * 72.0 / 96, 6);
  const TPdfWord* w3 = text.Find(QStringLiteral("K1A03"));  // the second column's top
  ASSERT_NE(w3, nullptr);
  EXPECT_NEAR(w3->x - w->x, 95 / 25.412 * 72, 2);
  EXPECT_NEAR(w3->y - w->y, -3 * 30 / 25.412 * 72, 2);
}

TEST(PreviewForm, SavedPicturesStayInTheFolder) {
  TTestDataFolder folder;
  const QString out = folder.File("pictures");
  ASSERT_TRUE(QDir().mkpath(out));
  const TQslProject design = NewProject(TProjectKind::QslCard);
  const std::vector<TQSORect> cards = CardsOf({"DL1ABC", "../../evil", "PA/DL1ABC", "", "/etc/x"});
  const TCardPages pages{&design, &cards, 0, {96, 96}};
  const QStringList files = SavePagePictures(out, pages, {});
  ASSERT_EQ(files.size(), 5);
  QStringList names = QDir(out).entryList(QDir::Files);
  names.sort();
  QStringList expected = {"page1_DL1ABC.jpg", "page2_______evil.jpg", "page3_PA_DL1ABC.jpg", "page4.jpg",
                          "page5__etc_x.jpg"};
  expected.sort();
  EXPECT_EQ(names, expected);
  // Nothing landed beside the folder.
  EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList());
  const QImage img(QDir(out).filePath("page1_DL1ABC.jpg"));
  EXPECT_EQ(img.size(), QSize(793, 1122));
}

// Four cards for one station are four pictures; a picture already in the folder is
// replaced only when the question says so.
TEST(PreviewForm, SavedPicturesHaveNamesOfTheirOwnAndAskBeforeReplacing) {
  TTestDataFolder folder;
  const QString out = folder.File("pictures");
  ASSERT_TRUE(QDir().mkpath(out));
  const TQslProject design = LabelsDesign();
  TQslProject card = NewProject(TProjectKind::QslCard);
  card.Figures = design.Figures;
  const std::vector<TQSORect> cards = CardsOf({"DL1ABC", "DL1ABC", "DL1ABC", "DL1ABC", "K1A", "K1B", "K1C", "K1D",
                                               "K1E", "K1F"});
  const TCardPages pages{&card, &cards, 0, {96, 96}};
  TPreviewForm preview(pages, {});
  QStringList asked;
  std::vector<TReplaceAnswer> answers;
  preview.askReplace = [&](const QString& path) {
    asked << QFileInfo(path).fileName();
    const TReplaceAnswer a = answers.empty() ? TReplaceAnswer::Cancel : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return a;
  };
  QStringList files = preview.SavePictures(out);
  EXPECT_EQ(files.size(), 10);
  EXPECT_TRUE(asked.isEmpty());
  QStringList names = QDir(out).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(names.mid(0, 5), QStringList({"page01_DL1ABC.jpg", "page02_DL1ABC.jpg", "page03_DL1ABC.jpg",
                                           "page04_DL1ABC.jpg", "page05_K1A.jpg"}));
  EXPECT_EQ(names.size(), 10);

  // The files of pages 1 and 2 are marked: "No" keeps the first, "Yes" replaces the second,
  // "Cancel" at the third saves nothing more.
  const QString p1 = QDir(out).filePath("page01_DL1ABC.jpg"), p2 = QDir(out).filePath("page02_DL1ABC.jpg");
  WriteWholeFile(p1, "mine");
  WriteWholeFile(p2, "mine");
  QFile::remove(QDir(out).filePath("page04_DL1ABC.jpg"));
  answers = {TReplaceAnswer::Skip, TReplaceAnswer::Replace, TReplaceAnswer::Cancel};
  files = preview.SavePictures(out);
  EXPECT_EQ(asked, QStringList({"page01_DL1ABC.jpg", "page02_DL1ABC.jpg", "page03_DL1ABC.jpg"}));
  EXPECT_EQ(files, QStringList({p2}));
  EXPECT_EQ(ReadWholeFile(p1), "mine");
  EXPECT_FALSE(QImage(p2).isNull());
  EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath("page04_DL1ABC.jpg")));

  // "Yes to All" asks once and replaces the rest.
  asked.clear();
  answers = {TReplaceAnswer::ReplaceAll};
  files = preview.SavePictures(out);
  EXPECT_EQ(asked, QStringList({"page01_DL1ABC.jpg"}));
  EXPECT_EQ(files.size(), 10);
  EXPECT_FALSE(QImage(p1).isNull());
}

// A card design printed through the preview's printer: on the design's own paper, which
// the print dialog starts with, the PDF page is card-sized; on A4 the card keeps its real
// size and proportions from the paper's corner instead of being stretched over the sheet.
TEST(PreviewForm, PrintsACardAtItsRealSizeOnAnyPaper) {
  TTestDataFolder folder;
  TQslProject design = NewProject(TProjectKind::QslCard);
  design.Page.PaperName = QStringLiteral("Other format");
  design.Page.PageWidth = 140;
  design.Page.PageHeight = 90;
  for (const auto& [text, x, y] : {std::tuple{"AAA", 40, 40}, std::tuple{"BBB", 440, 280}}) {
    TFigureObj f = NewFigure(TFigureType::Label, x, y, 1, 0, 0);
    f.Text = QString::fromLatin1(text);
    f.FontName = QStringLiteral("DejaVu Sans");
    f.HAlign = 0;
    f.Selected = 0;
    design.Figures.push_back(f);
  }
  const std::vector<TQSORect> cards = CardsOf({"K1ABC"});
  const TScreenRes res{96, 96};
  const TCardPages pages{&design, &cards, 0, res};
  TPreviewForm preview(pages, {});
  // Points on paper per design pixel: the design's millimetres are the paper's.
  const double k = 140.0 / MmToDesignX(140, res) * 72 / 25.4;

  QPrinter own(QPrinter::HighResolution);
  own.setOutputFormat(QPrinter::PdfFormat);
  SetPrinterPaperOfDesign(own, design);
  own.setOutputFileName(folder.File("own.pdf"));
  ASSERT_TRUE(preview.PrintPages(own, 0, 0));
  TPdfText text = ReadPdfText(folder.File("own.pdf"));
  ASSERT_TRUE(text.ok) << "pdftotext (poppler-utils, scripts/setup) is needed";
  ASSERT_EQ(text.pages.size(), 1u);
  EXPECT_NEAR(text.pages[0].width(), 140 / 25.4 * 72, 1);
  EXPECT_NEAR(text.pages[0].height(), 90 / 25.4 * 72, 1);

  QPrinter a4(QPrinter::HighResolution);
  a4.setOutputFormat(QPrinter::PdfFormat);
  a4.setPageSize(QPageSize(QPageSize::A4));
  a4.setPageMargins(QMarginsF(8, 5, 8, 5), QPageLayout::Millimeter);
  a4.setOutputFileName(folder.File("a4.pdf"));
  ASSERT_TRUE(preview.PrintPages(a4, 0, 0));
  for (const QString& name : {QStringLiteral("own.pdf"), QStringLiteral("a4.pdf")}) {
    text = ReadPdfText(folder.File(name));
    ASSERT_EQ(text.pages.size(), 1u) << name.toStdString();
    const TPdfWord* a = text.Find(QStringLiteral("AAA"));
    const TPdfWord* b = text.Find(QStringLiteral("BBB"));
    ASSERT_TRUE(a && b) << name.toStdString();
    EXPECT_NEAR(a->x, 40 * k, 4) << name.toStdString();
    EXPECT_NEAR(a->y, 40 * k, 6) << name.toStdString();
    EXPECT_NEAR(b->x - a->x, 400 * k, 1.5) << name.toStdString();
    EXPECT_NEAR(b->y - a->y, 240 * k, 1.5) << name.toStdString();
  }
  EXPECT_NEAR(text.pages[0].width(), 595, 1);
}

TEST(DesignerPrint, PrintFromAdifShowsThePreviewAndTheHandOffGoes) {
  TTestDataFolder folder;
  ASSERT_TRUE(LoadCountryList(CountryListPath()));
  TTvIniFile ini(folder.File("Velmorandi.ini"));
  TQSLDesignerForm form(&ini);
  const QString design = folder.File("labels.tvx");
  ASSERT_TRUE(SaveTvxFile(design, LabelsDesign()));
  ASSERT_TRUE(form.OpenProject(design));
  const QString handOff = folder.File("TmpPrint.adi");
  QByteArray adif = "<ADIF_VER:5>3.1.4 <EOH>\n";
  for (const char* call : {"W1AW", "DL1ABC", "JA1XYZ"}) adif += QByteArray("<CALL:") + QByteArray::number(qstrlen(call)) + ">" + call + " <EOR>\n";
  WriteWholeFile(handOff, adif);
  int pagesSeen = -1;
  QString status;
  // The reading paints its count, so the preview is looked for until it is open.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &form, [&] {
    auto* preview = form.findChild<TPreviewForm*>();
    if (!preview || !preview->isVisible()) return;
    pagesSeen = preview->PageCount();
    status = preview->StatusText();
    preview->accept();
  });
  poll.start(20);
  ASSERT_TRUE(form.PrintFromAdif(handOff, 9));
  EXPECT_EQ(pagesSeen, 2);  // the tenth label, then two on the next sheet
  EXPECT_EQ(status, "Page 1 of 2");
  EXPECT_TRUE(IsPrintHandOff(handOff, folder.Path()));
  const QString other = folder.File("mine.adi");
  WriteWholeFile(other, adif);
  EXPECT_FALSE(IsPrintHandOff(other, folder.Path()));
  EXPECT_FALSE(IsPrintHandOff(folder.File("missing/TmpPrint.adi"), folder.Path()));
}

}  // namespace
