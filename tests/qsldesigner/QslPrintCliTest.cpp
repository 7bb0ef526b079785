// tovak-cli qsl: cards of an ADIF file in page order, and the pages printed to a PDF that
// is read back (page count, size, and where each call landed).
#include "PdfText.h"
#include "qsldesigner/QslProject.h"
#include "qsldesigner/TvxWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each contact's CALL is stem plus a two-digit index (K1A01, K1A02, …) under a fixed length of 5,
// so the stem must have three characters and n must stay below 100. Every contact falls on the
// same day with TIME_ON 1000+i, so date-and-time order is index order. Text before the first tag
// and CRLF line ends go into the file as written.
QByteArray Adif(int n, const char* stem = "K1A") {
  QByteArray out = "Exported <ADIF_VER:5>3.1.4 <EOH>\r\n";
  for (int i = 1; i <= n; ++i)
    out += QStringLiteral("<CALL:5>%1%2 <QSO_DATE:8>20240101 <TIME_ON:4>%3 <MODE:2>CW <EOR>\r\n")
               .arg(QString::fromLatin1(stem))
               .arg(i, 2, 10, QLatin1Char('0'))
               .arg(1000 + i)
               .toLatin1();
  return out;
}

// Both corners are set here, unlike NewFigure's single point, so the frame's size is fixed by the
// caller; the font, left alignment and Selected 0 are set the same way on every figure of this
// file.
TFigureObj TextFigure(TFigureType type, int x1, int y1, int x2, int y2, const char* text) {
  TFigureObj f = NewFigure(type, x1, y1, 1, 0, 0);
  f.XEnd = x2;
  f.YEnd = y2;
  f.Text = QString::fromLatin1(text);
  f.FontName = QStringLiteral("DejaVu Sans");
  f.HAlign = 0;
  f.Selected = 0;
  return f;
}

// Each line of "cards" output holds the sheet, the one-based label place, the call, a contact
// count of 1 and K, and a final line gives the sheet count.
TEST(QslCli, LabelsGoColumnByColumnAfterTheSkippedLabels) {
  TTestDataFolder folder;
  TQslProject labels = NewProject(TProjectKind::Labels);  // 2 x 5 labels of 95 x 30 mm on A4
  labels.Figures.push_back(TextFigure(TFigureType::Label, 50, 50, 55, 55, "[CALL]"));
  const QString design = folder.File("labels.tvx"), adif = folder.File("TmpPrint.adi");
  ASSERT_TRUE(SaveTvxFile(design, labels));
  WriteWholeFile(adif, Adif(12));

  // A sheet holds 10 labels, and skipping 3 leaves 7 for the first sheet. The remaining 5 cards
  // fill places 1 to 5 of the second sheet.
  TCliResult r = RunCli({"qsl", "cards", design, adif, "--skip", "3", "--sort", "3"});
  ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
  QString expected;
  for (int i = 1; i <= 12; ++i)
    expected += QStringLiteral("%1\t%2\tK1A%3\t1\tK\n").arg(i <= 7 ? 1 : 2).arg(i <= 7 ? i + 3 : i - 7).arg(i, 2, 10, QLatin1Char('0'));
  EXPECT_EQ(r.out, expected + "pages\t2\n");

  const QString pdf = folder.File("labels.pdf");
  r = RunCli({"qsl", "print", design, adif, pdf, "--skip", "3"});
  ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
  const TPdfText text = ReadPdfText(pdf);
  ASSERT_TRUE(text.ok) << "pdftotext (poppler-utils, scripts/setup) is needed";
  ASSERT_EQ(text.pages.size(), 2u);
  // A4 in points: 210 mm and 297 mm at 72 points per 25.4 mm.
  EXPECT_NEAR(text.pages[0].width(), 595.3, 1);
  EXPECT_NEAR(text.pages[0].height(), 841.9, 1);
  // Label position i lies at column i / 5 and row i % 5: 95 mm (269.3 pt) and 30 mm (85 pt)
  // apart.
  const TPdfWord* first = text.Find(QStringLiteral("K1A01"));
  ASSERT_NE(first, nullptr) << qPrintable(text.WordsOnPage(0).join(u' '));
  for (int i = 1; i <= 12; ++i) {
    const TPdfWord* w = text.Find(QStringLiteral("K1A%1").arg(i, 2, 10, QLatin1Char('0')));
    ASSERT_NE(w, nullptr) << i;
    // Zero-based places, with K1A01 at place 3 after the three skipped labels. Offsets are taken
    // from K1A01, which sits in row 3, hence the minus 3. Worked: K1A04 is place 5, so column 1,
    // row 0, giving x +269.3 and y -255. K1A08 is place 0 on the second sheet, also at y -255.
    const int place = i <= 7 ? i + 2 : i - 8;
    EXPECT_EQ(w->page, i <= 7 ? 0 : 1) << i;
    EXPECT_NEAR(w->x - first->x, (place / 5) * 269.3, 2) << i;
    EXPECT_NEAR(w->y - first->y, (place % 5 - 3) * 85.0, 2) << i;
  }

  // A range prints only its pages.
  r = RunCli({"qsl", "print", design, adif, pdf, "--skip", "3", "--from", "2", "--to", "2"});
  ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
  // With the range limited to sheet 2, the PDF's first page holds cards 8 to 12 alone.
  EXPECT_EQ(ReadPdfText(pdf).WordsOnPage(0), QStringList({"K1A08", "K1A09", "K1A10", "K1A11", "K1A12"}));
}

// A log page holds 30 contacts, so 31 contacts make two pages and the second holds only K1A31.
TEST(QslCli, LogPagesWithGroupFieldRowsAndPageNumbers) {
  TTestDataFolder folder;
  TQslProject log = NewProject(TProjectKind::Log);
  ASSERT_EQ(log.QSOCountOnPaper, 30);
  log.Figures.push_back(TextFigure(TFigureType::Label, 40, 10, 45, 15, "Page [PAGENUM] of [PAGES]"));
  log.Figures.push_back(TextFigure(TFigureType::GroupField, 40, 40, 400, 62, "[CALL] [MODE] [RST_SENT]"));
  const QString design = folder.File("log.tvx"), adif = folder.File("log.adi");
  ASSERT_TRUE(SaveTvxFile(design, log));
  WriteWholeFile(adif, Adif(31));
  const QString pdf = folder.File("log.pdf");
  const TCliResult r = RunCli({"qsl", "print", design, adif, pdf, "--sort", "2"});
  ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
  const TPdfText text = ReadPdfText(pdf);
  ASSERT_TRUE(text.ok);
  ASSERT_EQ(text.pages.size(), 2u);
  // The ADIF carries no RST_SENT field, yet 599 is expected in its place.
  EXPECT_EQ(text.WordsOnPage(1), QStringList({"Page", "2", "of", "2", "K1A31", "CW", "599"}));
  const QStringList first = text.WordsOnPage(0);
  EXPECT_EQ(first.mid(0, 4), QStringList({"Page", "1", "of", "2"}));
  // Four heading words, then three words (call, mode, report) for each of the 30 rows.
  ASSERT_EQ(first.size(), 4 + 30 * 3) << qPrintable(first.join(u' '));
  // Rows go down the page one field height less the shared border (20 design pixels) apart.
  const TPdfWord* a = text.Find(QStringLiteral("K1A01"));
  const TPdfWord* b = text.Find(QStringLiteral("K1A02"));
  const TPdfWord* last = text.Find(QStringLiteral("K1A30"));
  ASSERT_TRUE(a && b && last);
  // Design pixels become points at 72/96, scaled by 25.4/25.412 because the design's inch is
  // 25.412 mm. Worked: 20 px is 15 pt times 0.99953, about 14.99 pt per row, and 29 rows make
  // about 434.8 pt.
  EXPECT_NEAR(b->y - a->y, 20 * 72.0 / 96 * 25.4 / 25.412, 0.5);
  EXPECT_NEAR(last->y - a->y, 29 * 20 * 72.0 / 96 * 25.4 / 25.412, 1);
  // Every third word from the fourth on is a call, and the calls come in file order.
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(first[4 + (i - 1) * 3], QStringLiteral("K1A%1").arg(i, 2, 10, QLatin1Char('0')));
}

// A log page goes by date and time whatever "Sort QSO by" says, names an FT4 contact by
// its submode and fills the heading's placeholders from the page's contacts.
TEST(QslCli, LogPagesInDateOrderWithTheSubmodeAndTheOperator) {
  TTestDataFolder folder;
  TQslProject log = NewProject(TProjectKind::Log);
  log.Figures.push_back(TextFigure(TFigureType::Label, 40, 10, 45, 15, "Station log [OPERATOR]"));
  log.Figures.push_back(TextFigure(TFigureType::GroupField, 40, 40, 400, 62, "[CALL] [MODE]"));
  const QString design = folder.File("log.tvx"), adif = folder.File("TmpPrint.adi");
  ASSERT_TRUE(SaveTvxFile(design, log));
  // The three contacts are out of both call and date order. ZZ1Z is the earliest, then W1AW at
  // 0900 and AA1A at 1200 on the same later day. W1AW's MODE is MFSK and its SUBMODE is FT4.
  WriteWholeFile(adif,
                 "<CALL:4>W1AW <QSO_DATE:8>20240103 <TIME_ON:4>0900 <MODE:4>MFSK <SUBMODE:3>FT4 <OPERATOR:6>DL1ABC <EOR>\n"
                 "<CALL:4>AA1A <QSO_DATE:8>20240103 <TIME_ON:4>1200 <MODE:2>CW <OPERATOR:6>DL1ABC <EOR>\n"
                 "<CALL:4>ZZ1Z <QSO_DATE:8>20240101 <TIME_ON:4>2300 <MODE:3>SSB <OPERATOR:6>DL1ABC <EOR>\n");
  const QString pdf = folder.File("log.pdf");
  const TCliResult r = RunCli({"qsl", "print", design, adif, pdf});
  ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
  const TPdfText text = ReadPdfText(pdf);
  ASSERT_TRUE(text.ok);
  // Sorted by date and time, not by call: alphabetical order would put AA1A first. FT4 replaces
  // MFSK, and DL1ABC fills the heading's operator placeholder.
  EXPECT_EQ(text.WordsOnPage(0),
            QStringList({"Station", "log", "DL1ABC", "ZZ1Z", "SSB", "W1AW", "FT4", "AA1A", "CW"}));
}

// The shipped designs printed with a contact of the hand-off: every placeholder is
// replaced (the station's call included) and each column's heading stands over its value.
TEST(QslCli, ShippedDesignsFillEveryPlaceholderAndLineUpTheirColumns) {
  TTestDataFolder folder;
  const QString adif = folder.File("TmpPrint.adi");
  WriteWholeFile(adif,
                 "<CALL:4>W1AW <QSO_DATE:8>20240115 <TIME_ON:4>1015 <BAND:3>20M <MODE:2>CW <RST_SENT:3>599 "
                 "<RST_RCVD:3>579 <QSL_RCVD:1>Y <NAME:3>Hal <OPERATOR:6>DL1ABC <STATION_CALLSIGN:6>DL1ABC <EOR>\n");
  // Each pair is a heading and the text its column must show for the single contact; TIME_ON 1015
  // is expected as 10:15.
  const std::pair<QString, QString> columns[] = {{"UTC", "10:15"}, {"Band", "20M"}, {"Mode", "CW"}, {"Call", "W1AW"}};
  for (const char* name : {"QSL_form.tvx", "Labels_form.tvx", "Log_form.tvx"}) {
    const QString design = QStringLiteral(TOVAK_BUILD_DATA_DIR "/Label/") + QLatin1String(name);
    const QString pdf = folder.File("seed.pdf");
    const TCliResult r = RunCli({"qsl", "print", design, adif, pdf});
    ASSERT_EQ(r.exitCode, 0) << name << " " << qPrintable(r.err);
    const TPdfText text = ReadPdfText(pdf);
    ASSERT_TRUE(text.ok);
    const QStringList words = text.WordsOnPage(0);
    const QString all = words.join(u' ');
    // Any bracket left in the page text would mean a placeholder went unreplaced.
    EXPECT_FALSE(all.contains(u'[') || all.contains(u']')) << name << ": " << qPrintable(all);
    EXPECT_TRUE(all.contains("W1AW")) << name << ": " << qPrintable(all);
    const QLatin1String n(name);
    if (n == QLatin1String("QSL_form.tvx")) {
      EXPECT_TRUE(all.endsWith("73 de DL1ABC")) << qPrintable(all);
    } else if (n == QLatin1String("Log_form.tvx")) {
      EXPECT_TRUE(all.startsWith("Station log DL1ABC")) << qPrintable(all);
    } else {
      continue;  // a label has no columns
    }
    for (const auto& [heading, value] : columns) {
      // The card's call is its address, not a column.
      if (heading == "Call" && n == QLatin1String("QSL_form.tvx")) continue;
      const TPdfWord* h = text.Find(heading);
      const TPdfWord* v = text.Find(value);
      ASSERT_TRUE(h && v) << name << " " << qPrintable(heading) << ": " << qPrintable(all);
      // A heading and its value must share a centre within 1.5 pt, and the value must lie below
      // the heading, since y grows down the page.
      EXPECT_NEAR(h->CentreX(), v->CentreX(), 1.5) << name << " " << qPrintable(heading);
      EXPECT_GT(v->y, h->y) << name << " " << qPrintable(heading);
    }
  }
}

TEST(QslCli, EmptyAndBadFiles) {
  TTestDataFolder folder;
  const QString design = folder.File("card.tvx"), adif = folder.File("x.adi"), pdf = folder.File("x.pdf");
  ASSERT_TRUE(SaveTvxFile(design, NewProject(TProjectKind::QslCard)));
  WriteWholeFile(adif, "<ADIF_VER:5>3.1.4 <EOH>\n");
  TCliResult r = RunCli({"qsl", "cards", design, adif});
  EXPECT_EQ(r.exitCode, 0);
  // A file with a header and no contacts lists no cards, only the zero sheet count.
  EXPECT_EQ(r.out, "pages\t0\n");
  // No contacts: one empty sheet, no division by zero.
  r = RunCli({"qsl", "print", design, adif, pdf});
  ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
  EXPECT_EQ(ReadPdfText(pdf).pages.size(), 1u);

  // A bad length stops the reading; the cards read so far are still listed.
  WriteWholeFile(adif, "<CALL:4>W1AW <EOR>\n<CALL:x>K1AB <EOR>\n<CALL:4>N0XX <EOR>\n");
  r = RunCli({"qsl", "cards", design, adif});
  EXPECT_EQ(r.exitCode, 1);
  // Reading stops at the non-numeric length of the second record, so N0XX is never read. W1AW is
  // still listed, yet the exit code is 1.
  EXPECT_EQ(r.out, "1\t1\tW1AW\t1\tK\npages\t1\n");
  EXPECT_TRUE(r.err.contains("Can not convert ADIF file!")) << qPrintable(r.err);

  // A missing ADIF file, a missing design, a --sort value of 4 and an output name not ending in
  // .pdf each fail with exit code 1.
  EXPECT_EQ(RunCli({"qsl", "cards", design, folder.File("missing.adi")}).exitCode, 1);
  EXPECT_EQ(RunCli({"qsl", "cards", folder.File("missing.tvx"), adif}).exitCode, 1);
  EXPECT_EQ(RunCli({"qsl", "cards", design, adif, "--sort", "4"}).exitCode, 1);
  EXPECT_EQ(RunCli({"qsl", "print", design, adif, folder.File("x.png")}).exitCode, 1);
}

}  // namespace
