// The status looks and their precedence, and the Worked/Confirmed window's grid.
#include "SeededModule.h"
#include "qso/BandModeChoice.h"
#include "qso/ui/ChooseBandModeDialog.h"
#include "qso/ui/WorkedConfirmedForm.h"
#include "settings/TvIniFile.h"
#include "support/TestSupport.h"

#include <QListWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(StatusLooks, PrecedenceAndFallBack) {
  TStatusLooks looks;
  const struct {
    int code;
    std::optional<TStatusKind> kind;
  } all_on[] = {
      {wsError, TStatusKind::Error},
      {wsNone, TStatusKind::NotNeed},
      {wsNewCountry, TStatusKind::NewCountry},
      {wsNewBand | wsNewMode, TStatusKind::NewBandMode},
      {wsNewBand, TStatusKind::NewBand},
      {wsNewMode, TStatusKind::NewMode},
      {wsBandNotConfirmed | wsModeNotConfirmed, TStatusKind::NotCfmBandMode},
      {wsBandNotConfirmed, TStatusKind::NotCfmBand},
      {wsModeNotConfirmed, TStatusKind::NotCfmMode},
  };
  // With every look switched on, each code maps to its own kind.
  for (const auto& c : all_on) EXPECT_EQ(StatusLookFor(c.code, looks), c.kind) << c.code;
  // With the combined look off, a combined code falls back to one of its parts, NewBand first and
  // then NewMode.
  looks[TStatusKind::NewBandMode].use = false;
  EXPECT_EQ(StatusLookFor(wsNewBand | wsNewMode, looks), TStatusKind::NewBand);  // falls back to a part
  looks[TStatusKind::NewBand].use = false;
  EXPECT_EQ(StatusLookFor(wsNewBand | wsNewMode, looks), TStatusKind::NewMode);
  looks[TStatusKind::Error].use = false;
  EXPECT_EQ(StatusLookFor(wsError, looks), std::nullopt);  // no fall-back for the plain statuses
  // With no look chosen, the background is left invalid, so the cell keeps its ordinary colours.
  const TStatusPaint base = PaintStatus(wsError, looks, QFont("Sans", 9));
  EXPECT_FALSE(base.background.isValid());
  const TStatusPaint red = PaintStatus(wsNewCountry, TStatusLooks(), QFont("Sans", 9));
  EXPECT_EQ(red.background, QColor(255, 0, 0));
  // The desktop's (black) window text turns white on the default blue of a new band.
  const TStatusPaint blue = PaintStatus(wsNewBand, TStatusLooks(), QFont("Sans", 9));
  EXPECT_EQ(blue.background, QColor(0, 0, 255));
  EXPECT_EQ(blue.text, QColor(255, 255, 255));
}

TEST(StatusLooks, TextStandsOutOnEveryDefaultColour) {
  using namespace tvcolor;
  // Black on the dark defaults turns white; black on the light ones stays; a colour the
  // operator chose that reads well is kept.
  struct Case {
    TTvColor text, background, expected;
  } cases[] = {
      {clBlack, clBlue, clWhite},    {clBlack, clPurple, clWhite}, {clBlack, clGreen, clWhite},
      {clBlack, clRed, clBlack},     {clBlack, clSilver, clBlack}, {clBlack, clFuchsia, clBlack},
      {clYellow, clBlue, clYellow},  {clWhite, clYellow, clBlack}, {clNavy, clNavy, clWhite},
      {clWindowText, clBlue, clWindowText},
  };
  // For example, blue (0, 0, 255) has luminance 0.0722. Black text on it gives 0.1222 / 0.05 ≈
  // 2.4, so white is chosen (1.05 / 0.1222 ≈ 8.6). Red has 0.2126, and black on it gives 0.2626 /
  // 0.05 = 5.25, so black stays.
  for (const Case& c : cases)
    EXPECT_EQ(ReadableTextColor(c.text, c.background), c.expected) << c.text.value << " on " << c.background.value;
  // On a light desktop the window text is black: against every default background the
  // colour drawn has a contrast of at least 4.5.
  auto lum = [](TTvColor c) {
    auto ch = [](int v) {
      // Turns an 8-bit channel into linear light before the channels are weighted into luminance.
      const double x = v / 255.0;
      return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * ch(c.Red()) + 0.7152 * ch(c.Green()) + 0.0722 * ch(c.Blue());
  };
  for (const TStatusLook& look : TStatusLooks().looks) {
    const double a = lum(ReadableTextColor(clBlack, look.color)), b = lum(look.color);
    // The contrast ratio is (lighter + 0.05) / (darker + 0.05). It runs from 1 for equal colours
    // up to 21 for white on black.
    EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.5) << look.color.value;
  }
}

TEST(StatusLooks, SettingsRoundTrip) {
  TTestDataFolder data;
  TStatusLooks looks;
  looks[TStatusKind::NewMode].use = false;
  looks[TStatusKind::NewMode].color = TTvColor(0x123456);
  looks[TStatusKind::NewMode].font.bold = true;
  {
    TTvIniFile ini(data.File("tovak.ini"));
    looks.Write(ini);
  }
  TTvIniFile ini(data.File("tovak.ini"));
  TStatusLooks back;
  // Only NewMode was changed, so every other kind must come back with its default.
  back.Read(ini, TTvFont());
  EXPECT_FALSE(back[TStatusKind::NewMode].use);
  EXPECT_EQ(back[TStatusKind::NewMode].color, TTvColor(0x123456));
  EXPECT_TRUE(back[TStatusKind::NewMode].font.bold);
  EXPECT_EQ(back[TStatusKind::Error].color, TTvColor(12632256));
  // The colour is stored as "$00" followed by its six hex digits.
  EXPECT_EQ(ini.ReadString("ColorOfCountryStatus", "NewModeStatusColor", ""), "$00123456");
}

TEST(WorkedConfirmedForm, GridOfLettersAndColours) {
  TWkdStat stat;
  stat.AddContact("UA", "20M", false, true, "CW");
  stat.AddContact("UA", "40M", true, false, "SSB");
  stat.AddContact("UA", "40M", false, false, "CW");
  // Bands become rows and modes become columns, in the order given.
  TWorkedConfirmedForm form(&stat, {"20M", "40M"}, {"CW", "SSB"}, nullptr);
  EXPECT_EQ(form.windowTitle(), "Worked/Confirmed");
  form.SetCountry("UA");
  EXPECT_EQ(form.windowTitle(), "Worked/Confirmed (UA)");
  auto cell = [&](int r, int c) { return form.Grid()->item(r, c)->text(); };
  EXPECT_EQ(cell(0, 0), "C");
  // A pair that was never worked shows an empty cell, not "0".
  EXPECT_EQ(cell(0, 1), "");
  EXPECT_EQ(cell(1, 0), "W");
  EXPECT_EQ(cell(1, 1), "S");
  // By default a C cell is drawn red and a W cell green.
  EXPECT_EQ(form.Grid()->item(0, 0)->background().color(), QColor(255, 0, 0));
  EXPECT_EQ(form.Grid()->item(1, 0)->background().color(), QColor(0, 128, 0));
  form.SwapAxes();
  EXPECT_EQ(form.Grid()->verticalHeaderItem(0)->text(), "CW");
  // After the swap, row 0 is CW and column 1 is 40M, which holds the worked-only CW contact.
  EXPECT_EQ(cell(0, 1), "W");
}

TEST(WorkedConfirmedForm, LetterColoursAreStoredAndBandsModesChange) {
  TTestDataFolder folder;
  TWkdStat stat;
  stat.AddContact("UA", "20M", false, false, "CW");
  TTvIniFile view(folder.File("view.ini"));
  TWorkedConfirmedForm form(&stat, {"20M"}, {"CW"}, &view);
  form.SetCountry("UA");
  // Changing a letter colour repaints the grid at once and writes the colour name to the view
  // file.
  form.SetLetterColor(TWorkedConfirmedForm::TLetterColor::Worked, QColor(0, 0, 255));
  EXPECT_EQ(form.Grid()->item(0, 0)->background().color(), QColor(0, 0, 255));
  EXPECT_EQ(view.ReadString("StatisticForm", "Stat_WkdColor", ""), "clBlue");
  form.BandHeading = [](const QString& band) { return band == "40M" ? QString("7") : band; };
  // Rows follow the order given, so 40M is row 0 and shows the heading "7" from BandHeading.
  form.SetBandsModes({"40M", "20M"}, {"SSB", "CW"});
  ASSERT_EQ(form.Grid()->rowCount(), 2);
  EXPECT_EQ(form.Grid()->verticalHeaderItem(0)->text(), "7");
  form.SwapAxes();
  EXPECT_EQ(form.Grid()->horizontalHeaderItem(0)->text(), "7");
  form.SwapAxes();
  // Two swaps put bands back on the rows. Cell (1, 1) is 20M by CW, worked but not confirmed.
  EXPECT_EQ(form.Grid()->item(1, 1)->text(), "W");
}

struct TBandModeChoiceTest : TSeededModule {};

TEST_F(TBandModeChoiceTest, ChooseDialogEditsTheSectionKeys) {
  TTvIniFile main(folder.File("tovak.ini"));
  // The lists of every band and mode come from the seeded module, and which of them are shown
  // comes from keys in the given section.
  TBandModeChoice choice = ReadBandModeChoice(data, main, "WorkedConfirmedForm");
  ASSERT_TRUE(choice.allBands.contains("20M"));
  ASSERT_TRUE(choice.allModes.contains("CW"));
  EXPECT_EQ(choice.bands, choice.allBands);  // every key defaults to shown
  TChooseBandModeDialog dialog(choice);
  // Unchecks 20M in the band list and CW in the mode list. Every other item keeps its check.
  for (QListWidget* list : {dialog.Bands(), dialog.Modes()})
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == "20M" || list->item(i)->text() == "CW") list->item(i)->setCheckState(Qt::Unchecked);
  WriteBandModeChoice(dialog.Choice(), main, "WorkedConfirmedForm");
  const TBandModeChoice again = ReadBandModeChoice(data, main, "WorkedConfirmedForm");
  EXPECT_FALSE(again.bands.contains("20M"));
  EXPECT_FALSE(again.modes.contains("CW"));
  EXPECT_EQ(again.bands.size(), choice.allBands.size() - 1);
  // An unchecked entry is written as its own key set to "False".
  EXPECT_EQ(main.ReadString("WorkedConfirmedForm", "20M", ""), "False");
}

}  // namespace
