// The designer's edits on its open design: every one can be undone and redone, the
// history keeps four earlier states, a file that does not read changes nothing, and the
// editing rules (hit test, handles, moving, keys, label sheet) hold.
#include "qsldesigner/QslDocument.h"
#include "qsldesigner/QslRenderer.h"
#include "qsldesigner/TvxWriter.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The figures of the design as file bytes (the history holds figures; page and label
// values are outside it).
QByteArray State(const TQslDocument& d) {
  // Only the figures reach the compared bytes, because the label sheet is reset to its default
  // before writing. A label-sheet edit therefore counts as a change only through the figures it
  // moves.
  TQslProject p = d.Snapshot();
  p.Labels = TLabelSheet();
  return WriteTvx(p);
}

// Square from (30,40) to (90,80), and a line from (10,10) whose end x is 60, on a label design.
TQslDocument TwoFigures() {
  TQslDocument d;
  d.New(TProjectKind::Labels, {});
  const int a = d.AddFigure(TFigureType::Square, {30, 40}, 1, 0, -1);
  d.Figures()[static_cast<size_t>(a)].XEnd = 90;
  d.Figures()[static_cast<size_t>(a)].YEnd = 80;
  const int b = d.AddFigure(TFigureType::Line, {10, 10}, 2, 1, -1);
  d.Figures()[static_cast<size_t>(b)].XEnd = 60;
  // The ends above are written straight into Figures(). Resetting the history here makes this
  // two-figure state the one every test starts its undo checks from.
  d.History().Reset(d.Figures());
  return d;
}

TEST(QslDocument, EveryEditIsUndoneAndRedone) {
  const TScreenRes res{96, 96};
  struct Edit {
    const char* name;
    std::function<void(TQslDocument&)> run;
  };
  // Move, resize and arrow key change Figures() directly, so they call BeginEdit first. The other
  // edits are document methods, and each must record its own undo step for the checks below to
  // pass.
  const Edit edits[] = {
      {"draw", [](TQslDocument& d) { d.AddFigure(TFigureType::RoundRect, {5, 5}, 3, 2, 0); }},
      {"move", [](TQslDocument& d) { d.BeginEdit(); MoveSelected(d.Figures(), 7, 9, {}); }},
      {"resize", [](TQslDocument& d) { d.BeginEdit(); DragHandle(d.Figures()[0], 4, {120, 130}); }},
      {"arrow key", [](TQslDocument& d) { d.BeginEdit(); ArrowStep(d.Figures(), TArrowKey::Left, TArrowMod::Ctrl, 3, {}); }},
      {"delete", [](TQslDocument& d) { d.DeleteSelected(); }},
      {"align to grid", [](TQslDocument& d) { d.AlignToGrid(11, 11); }},
      {"bring to front", [](TQslDocument& d) { d.BringToFront(0); }},
      {"send to back", [](TQslDocument& d) { d.SendToBack(1); }},
      {"text", [](TQslDocument& d) { d.ChangeFigure(0, [](TFigureObj& f) { f.Text = QStringLiteral("[CALL]"); }); }},
      {"colour", [](TQslDocument& d) { d.ChangeFigure(0, [](TFigureObj& f) { f.BrushColor = 0x123456; }); }},
      {"label margin", [res](TQslDocument& d) {
         TLabelSheet s = d.Project().Labels;
         s.LabelLeftMargin = 20;
         d.SetLabelSheet(s, res);
       }},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    TQslDocument d = TwoFigures();
    // Selecting the line (figure 1) gives move, arrow key and delete something to act on, while
    // figure 0 stays unselected.
    d.Figures()[1].Selected = 1;
    const QByteArray before = State(d);
    // Clearing the flag first means the check after the edit shows that the edit itself marked the
    // design modified.
    d.SetModified(false);
    e.run(d);
    EXPECT_TRUE(d.Modified());
    const QByteArray after = State(d);
    ASSERT_NE(after, before);
    ASSERT_TRUE(d.History().CanUndo());
    ASSERT_TRUE(d.Undo());
    // Comparing hex makes a mismatch readable in the failure output; Redo must then give back the
    // exact bytes of the edited state.
    EXPECT_EQ(State(d).toHex(), before.toHex());
    ASSERT_TRUE(d.Redo());
    EXPECT_EQ(State(d), after);
  }
}

TEST(QslDocument, HistoryKeepsFourEarlierStatesAndANewEditEndsRedo) {
  TQslDocument d;
  d.New(TProjectKind::QslCard, {});
  // Each added figure pushes one state. After five additions only four are undone, so the design
  // stops at the first figure.
  for (int i = 0; i < 5; ++i) d.AddFigure(TFigureType::Label, {10 * i, 10}, 1, 0, 0);
  int undone = 0;
  while (d.Undo()) ++undone;
  EXPECT_EQ(undone, 4);
  EXPECT_EQ(d.Figures().size(), 1u);  // the first figure's state is the oldest kept
  EXPECT_TRUE(d.Redo());
  EXPECT_EQ(d.Figures().size(), 2u);
  // An edit made after an Undo drops every redo state. The figure count falling from two to one
  // shows that the delete removed a figure.
  d.DeleteSelected();
  EXPECT_FALSE(d.History().CanRedo());
  EXPECT_FALSE(d.Redo());
  EXPECT_EQ(d.Figures().size(), 1u);
}

TEST(QslDocument, AFileThatDoesNotReadLeavesTheDesignAsItWas) {
  TTestDataFolder folder;
  TMessageRecorder messages;
  TQslDocument d = TwoFigures();
  const QString good = folder.File("good.tvx");
  ASSERT_TRUE(d.Save(good));
  EXPECT_FALSE(d.Modified());
  const QByteArray before = State(d);
  QByteArray truncated = ReadWholeFile(good);
  truncated.chop(3);
  WriteWholeFile(folder.File("cut.tvx"), truncated);
  WriteWholeFile(folder.File("other.tvx"), "not a design");
  // The flag is set by hand so the failed loads below can be shown to leave it untouched.
  d.SetModified(true);
  EXPECT_FALSE(d.Load(folder.File("cut.tvx"), {}));
  EXPECT_FALSE(d.Load(folder.File("other.tvx"), {}));
  // The truncated file and the foreign file give different messages, in the order they were
  // loaded.
  EXPECT_EQ(messages.Texts(), (QStringList{"Error load from file!", "Unknown format!"}));
  EXPECT_EQ(messages.Messages()[0].caption, "Error!");
  EXPECT_EQ(State(d), before);
  EXPECT_EQ(d.Path(), good);
  EXPECT_TRUE(d.Modified());
  EXPECT_EQ(ReadWholeFile(good), WriteTvx(d.Snapshot()));  // a later save writes the whole design
  // A load that works clears the modified flag and starts a fresh history with nothing to undo.
  ASSERT_TRUE(d.Load(good, {}));
  EXPECT_FALSE(d.Modified());
  EXPECT_FALSE(d.History().CanUndo());
}

TEST(FigureEdit, HitTestHandlesAndMoving) {
  TFigureArray figs;
  TFigureObj line = NewFigure(TFigureType::Line, 10, 10, 1, 0, -1);
  line.XEnd = 110;
  line.YEnd = 20;
  TFigureObj sq = NewFigure(TFigureType::Square, 50, 50, 1, 0, -1);
  sq.XEnd = 100;
  sq.YEnd = 90;
  figs = {line, sq};
  // At x 60 the line from (10,10) to (110,20) is at y 15. A point 4 pixels outside the square's
  // corner still hits it, while 6 pixels outside misses both figures.
  EXPECT_EQ(HitTest(figs, {60, 15}), 0);
  EXPECT_EQ(HitTest(figs, {60, 21}), -1);  // 6 pixels below the line
  EXPECT_EQ(HitTest(figs, {104, 94}), 1);  // inside the grown rectangle
  EXPECT_EQ(HitTest(figs, {106, 70}), -1);
  // Handles 1 to 4 are the top-left, top-right, bottom-left and bottom-right corners, each found
  // within a couple of pixels. 0 means no handle.
  EXPECT_EQ(HandleAt(sq, {52, 48}), 1);
  EXPECT_EQ(HandleAt(sq, {100, 50}), 2);
  EXPECT_EQ(HandleAt(sq, {50, 90}), 3);
  EXPECT_EQ(HandleAt(sq, {99, 91}), 4);
  EXPECT_EQ(HandleAt(line, {10, 20}), 0);  // a line has only its two ends
  EXPECT_EQ(HandleAt(sq, {75, 70}), 0);

  ClearSelection(figs);
  figs[1].Selected = 1;
  // Moving by -80 would put the square's left edge at -30. It is pushed to 0 and keeps its width
  // of 50, so its right edge ends at 50, and the bottom at 90+10 meets the area's height of 100.
  MoveSelected(figs, -80, 10, {200, 100});
  EXPECT_EQ(figs[1].XBegin, 0);   // kept at 0
  EXPECT_EQ(figs[1].YEnd, 100);   // kept inside the area
  EXPECT_EQ(figs[0].XBegin, 10);  // not selected
  // Dragging the top-left handle to (150,120) leaves begin past end on both axes. OrderCorners
  // swaps them to x 50..150 and y 100..120, which the Shift+Down step then moves to 105.
  DragHandle(figs[1], 1, {150, 120});
  OrderCorners(figs[1]);
  EXPECT_EQ(figs[1].XBegin, 50);
  EXPECT_EQ(figs[1].XEnd, 150);
  ArrowStep(figs, TArrowKey::Down, TArrowMod::Shift, 5, {});
  EXPECT_EQ(figs[1].YBegin, 105);  // Shift+Down moves the top edge
  ArrowStep(figs, TArrowKey::Right, TArrowMod::Ctrl, 5, {});
  EXPECT_EQ(figs[1].XBegin, 55);
  // The returned value is the line's new index: it moves from 0 to the end of the two-figure list.
  EXPECT_EQ(BringToFront(figs, 0), 1);
  EXPECT_EQ(figs[1].Kind(), TFigureType::Line);
}

TEST(FigureEdit, LabelSheetNeverDividesByZeroAndKeepsFiguresInTheirLabel) {
  const TScreenRes res{96, 96};
  TQslProject p = NewProject(TProjectKind::Labels);
  p.Figures.push_back(NewFigure(TFigureType::Label, 100, 100, 1, 0, 0));
  const TLabelSheet before = p.Labels;
  // A step of 0 is replaced by the label width (120). The column count is recomputed from the
  // width left after the margin.
  p.Labels.HorizStep = 0;
  p.Labels.LabelWidth = 120;
  p.Labels.ColCount = 5;
  p.Labels.LabelLeftMargin = 20;
  ApplyLabelSheet(p, before, res);
  EXPECT_EQ(p.Labels.HorizStep, 120);
  EXPECT_EQ(p.Labels.ColCount, 1);  // (210 - 20) / 120
  // The label figure shifts right by the change of left margin, from the default 10 mm to 20 mm,
  // turned into design units.
  EXPECT_EQ(p.Figures[0].XBegin, 100 + MmToDesignX(20, res) - MmToDesignX(10, res));
  p.Labels.LabelWidth = 60;
  p.Labels.LabelHeight = 25;
  // With a 60 mm label, (210-20)/60 gives 3 whole columns, and the step follows the width.
  AutosizeLabelSheet(p);
  EXPECT_EQ(p.Labels.HorizStep, 60);
  EXPECT_EQ(p.Labels.ColCount, 3);
  EXPECT_EQ(p.Labels.RowCount, 11);
}

TEST(FigureEdit, LabelFollowsItsLongestLine) {
  QImage device(10, 10, QImage::Format_RGB32);
  TFigureObj f = NewFigure(TFigureType::Label, 10, 20, 1, 0, 0);
  // "WWWW" and "long" have the same number of characters, and the width must come from "WWWW", the
  // first of them. The height is three lines of the figure's font.
  f.Text = QStringLiteral("ab\nWWWW\nlong");
  AutoSizeLabel(f, &device);
  const QFontMetrics fm(FigureFont(f, 1), &device);
  EXPECT_EQ(f.XEnd, 10 + fm.horizontalAdvance(QStringLiteral("WWWW")));  // the first of equal length
  EXPECT_EQ(f.YEnd, 20 + 3 * fm.height());
}

}  // namespace
