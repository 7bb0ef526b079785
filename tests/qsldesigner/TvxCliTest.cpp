// tovak-cli tvx as scripts use it: a new design, its dump, a rendering, a substitution.
#include "qsldesigner/QslProject.h"
#include "qsldesigner/TvxWriter.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Makes a labels design through the command line and checks its dump, then saves a card with the
// library and checks that card's dump line and two renderings.
TEST(TvxCli, NewDumpAndRender) {
  TTestDataFolder folder;
  const QString path = folder.File("labels.tvx");
  TCliResult r = RunCli({"tvx", "new", "2", path, "--ppi", "120"});
  ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
  // The dump's first line is the kind and the format version: "new 2" made a labels design (kind
  // 2), written as version 5.
  r = RunCli({"tvx", "dump", path});
  ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
  EXPECT_EQ(r.out,
            "2\t5\n"
            "page\tA4\t0\t210\t297\t10\t10\t10\t5\n"
            "labels\t10\t10\t95\t30\t95\t30\t2\t5\n"
            "formats\t0\t1\t30\t0\n"
            "grid\t3\tMm\n");

  TQslProject p = NewProject(TProjectKind::QslCard);
  TFigureObj sq = NewFigure(TFigureType::Square, 10, 20, 2, 1, -1);
  sq.XEnd = 200;
  sq.YEnd = 100;
  sq.Text = QStringLiteral("[CALL]\nTNX\tQSO");
  sq.BrushColor = 0x0000FF;
  sq.Selected = 0;
  p.Figures.push_back(sq);
  const QString card = folder.File("card.tvx");
  ASSERT_TRUE(SaveTvxFile(card, p));
  r = RunCli({"tvx", "dump", card});
  ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
  // The dump escapes the text's newline and tab as \n and \t, so a figure stays one line of
  // tab-separated fields; a BrushColor of 0x0000FF is listed as 255.
  EXPECT_TRUE(r.out.endsWith(
      "figure\t2\t10\t20\t200\t100\tMS Sans Serif\t12\t0\t0\t0\t1\t0\t255\t2\t1\t1111\t-1\t0\t[CALL]\\nTNX\\tQSO\n"))
      << qPrintable(r.out);

  const QString png = folder.File("card.png");
  r = RunCli({"tvx", "render", card, png});
  ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
  const QImage img(png);
  // With no --ppi the picture is A4 at 96 pixels per inch: 210/25.4*96 ≈ 793.7 and 297/25.4*96 ≈
  // 1122.5, whose whole parts are 793 and 1122.
  EXPECT_EQ(img.size(), QSize(793, 1122));
  // Point (100, 90) lies inside the square (10,20)-(200,100), and its BrushColor of 0x0000FF fills
  // it red, so the low byte holds red.
  EXPECT_EQ(img.pixelColor(100, 90), QColor(Qt::red));
  r = RunCli({"tvx", "render", card, folder.File("card.pdf"), "--ppi", "120"});
  ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
  QFile pdf(folder.File("card.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // An output named .pdf is rendered as a PDF, checked here by its first five bytes.
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

// A page larger than a printer's largest sheet (ISO A0) is refused when read; an A0 page is
// drawn at a screen resolution but refused at one whose picture would not fit in memory.
TEST(TvxCli, PageSizesAreBoundedToWhatPrintersTake) {
  TTestDataFolder folder;
  TQslProject p = NewProject(TProjectKind::QslCard);
  p.Page.PageWidth = 10000;
  p.Page.PageHeight = 10000;
  const QString huge = folder.File("huge.tvx");
  ASSERT_TRUE(SaveTvxFile(huge, p));
  TCliResult r = RunCli({"tvx", "render", huge, folder.File("huge.png")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("at most 1189 mm")) << qPrintable(r.err);
  // A refused page exits with 1 and leaves no picture file behind.
  EXPECT_FALSE(QFile::exists(folder.File("huge.png")));

  p.Page.PageWidth = 1189;
  p.Page.PageHeight = 841;
  const QString a0 = folder.File("a0.tvx");
  ASSERT_TRUE(SaveTvxFile(a0, p));
  // At 1200 ppi an A0 page would be about 56173 × 39732 pixels (1189/25.4*1200 by 841/25.4*1200),
  // and that is refused.
  r = RunCli({"tvx", "render", a0, folder.File("a0.png"), "--ppi", "1200"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("too large for a picture")) << qPrintable(r.err);
  r = RunCli({"tvx", "render", a0, folder.File("a0.png"), "--ppi", "48"});
  ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
  // At 48 ppi, 1189/25.4*48 ≈ 2246.9 and 841/25.4*48 ≈ 1589.3 give 2246 × 1589.
  EXPECT_EQ(QImage(folder.File("a0.png")).size(), QSize(2246, 1589));
}

// File > New's names work as well as the numbers, in any case.
TEST(TvxCli, NewTakesTheKindByName) {
  TTestDataFolder folder;
  // Each name is paired with the kind number its dump must start with: 1 for a card, 2 for labels,
  // 3 for a log.
  const std::pair<const char*, const char*> cases[] = {{"qsl", "1\t"}, {"Labels", "2\t"}, {"LOG", "3\t"}};
  for (const auto& [name, dumped] : cases) {
    const QString path = folder.File(QStringLiteral("%1.tvx").arg(QLatin1String(name)));
    TCliResult r = RunCli({"tvx", "new", name, path});
    ASSERT_EQ(r.exitCode, 0) << name << " " << qPrintable(r.err);
    r = RunCli({"tvx", "dump", path});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.startsWith(QLatin1String(dumped))) << name << " " << qPrintable(r.out);
  }
  // "card" is not one of the names, and the error lists the accepted ones, "labels" among them.
  const TCliResult bad = RunCli({"tvx", "new", "card", folder.File("x.tvx")});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_TRUE(bad.err.contains("labels")) << qPrintable(bad.err);
}

TEST(TvxCli, BadFilesAndArguments) {
  TTestDataFolder folder;
  QFile f(folder.File("bad.tvx"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The magic is whole, but only one byte follows where a four-byte kind is due, so the reader
  // fails on the kind.
  f.write("VELMORANDI    5\x01");
  f.close();
  TCliResult r = RunCli({"tvx", "dump", folder.File("bad.tvx")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("Error load from file! project kind:")) << qPrintable(r.err);
  r = RunCli({"tvx", "render", folder.File("none.tvx"), folder.File("x.png")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("Error load from file!")) << qPrintable(r.err);
  // Kind 4 is refused, as are a --ppi that is not a number, date format 3 and a field name that is
  // not known.
  EXPECT_EQ(RunCli({"tvx", "new", "4", folder.File("x.tvx")}).exitCode, 1);
  EXPECT_EQ(RunCli({"tvx", "new", "1", folder.File("x.tvx"), "--ppi", "x"}).exitCode, 1);
  EXPECT_EQ(RunCli({"tvx", "subst", "[CALL]", "--date-format", "3"}).exitCode, 1);
  EXPECT_EQ(RunCli({"tvx", "subst", "[CALL]", "--field", "NOPE=1"}).exitCode, 1);
}

TEST(TvxCli, SubstOneCard) {
  TTestDataFolder folder;
  // Field names match in any case ("call" fills [CALL]); 20240229 under date format 2 prints
  // 29-02-24 and 0930 prints 09:30; [QSL_VIA:] and [NAME] have no value and print nothing, leaving
  // the trailing blank.
  TCliResult r = RunCli({"tvx", "subst", "[CALL] [QSO_DATE] [TIME_ON] [QSL_VIA:][NAME]", "--field", "call=DL1ABC",
                         "--field", "QSO_DATE=20240229", "--field", "TIME_ON=0930", "--date-format", "2"});
  ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
  EXPECT_EQ(r.out, "DL1ABC 29-02-24 09:30 \n");
  // Given a value, [QSL_VIA:] prints as "via: " followed by that value.
  r = RunCli({"tvx", "subst", "[QSL_VIA:]", "--field", "QSL_VIA=UA3ABC"});
  EXPECT_EQ(r.out, "via: UA3ABC\n");
}

}  // namespace
