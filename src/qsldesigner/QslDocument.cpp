/*
 * Keeps the design's settings in project_ and its figures as the current state of the edit
 * history, and Snapshot merges the two for saving and printing. Most edits call BeginEdit first,
 * which pushes the history and sets the modified flag, and then change the current figures. New
 * and Load reset the history. New, Load, Save and Close clear the modified flag.
 */
#include "qsldesigner/QslDocument.h"

#include "common/Messages.h"
#include "qsldesigner/TvxReader.h"
#include "qsldesigner/TvxWriter.h"

TQslProject TQslDocument::Snapshot() const {
  TQslProject p = project_;
  // project_.Figures is not used here; the figures always come from the history.
  p.Figures = history_.Current();
  return p;
}

void TQslDocument::New(TProjectKind kind, const TProjectDefaults& defaults) {
  project_ = NewProject(kind, defaults);
  history_.Reset();
  path_.clear();
  open_ = true;
  modified_ = false;
}

// A failed read returns before any member is touched.
bool TQslDocument::Load(const QString& path, const TProjectDefaults& defaults) {
  TTvxReadResult r = ReadTvxFile(path, defaults);
  if (!r.ok) {
    ShowMessage(r.message, QStringLiteral("Error!"));
    return false;
  }
  if (!r.warnings.isEmpty())
    ShowMessage(QStringLiteral("Values out of range were set to their limits:\n") + r.warnings.join(u'\n'),
                QStringLiteral("Warning!"), TMsgKind::Warning);
  // The figures are moved into the history, so that project_ itself holds none.
  TFigureArray figures = std::move(r.project.Figures);
  r.project.Figures.clear();
  project_ = std::move(r.project);
  history_.Reset(std::move(figures));
  path_ = path;
  open_ = true;
  modified_ = false;
  return true;
}

bool TQslDocument::Save(const QString& path) {
  QString error;
  // The path and the flag change only after the write has succeeded.
  if (!SaveTvxFile(path, Snapshot(), &error)) {
    ShowMessage(QStringLiteral("Can not save file ") + path + QStringLiteral("\n") + error, QStringLiteral("Error!"));
    return false;
  }
  path_ = path;
  modified_ = false;
  return true;
}

void TQslDocument::Close() {
  project_ = TQslProject();
  history_.Reset();
  path_.clear();
  open_ = false;
  modified_ = false;
}

// All other figures are deselected, and NewFigure marks the new one selected, so it ends up as the
// only selected figure, at the last index.
int TQslDocument::AddFigure(TFigureType type, QPoint pt, int lineWidth, int lineStyle, int transparent) {
  BeginEdit();
  ClearSelection(Figures());
  Figures().push_back(NewFigure(type, pt.x(), pt.y(), lineWidth, lineStyle, transparent));
  return static_cast<int>(Figures().size()) - 1;
}

void TQslDocument::BeginEdit() {
  history_.Push();
  modified_ = true;
}

void TQslDocument::DeleteSelected() {
  BeginEdit();
  TFigureArray& f = Figures();
  f.erase(std::remove_if(f.begin(), f.end(), [](const TFigureObj& o) { return o.Selected != 0; }), f.end());
}

void TQslDocument::AlignToGrid(int stepX, int stepY) {
  BeginEdit();
  AlignAllToGrid(Figures(), stepX, stepY);
}

int TQslDocument::BringToFront(int index) {
  BeginEdit();
  return ::BringToFront(Figures(), index);
}

int TQslDocument::SendToBack(int index) {
  BeginEdit();
  return ::SendToBack(Figures(), index);
}

void TQslDocument::ChangeFigure(int index, const std::function<void(TFigureObj&)>& change) {
  // An index out of range returns before the history is pushed, so it adds no empty undo step.
  if (index < 0 || index >= static_cast<int>(Figures().size())) return;
  BeginEdit();
  change(Figures()[static_cast<size_t>(index)]);
}

// This does not push the history; it only sets the flag. A step of 15 is stored as 10.
void TQslDocument::SetGridStep(int step, TGridUnit unit) {
  project_.GridUnit = unit;
  project_.GridStep = ClampGridStep(step, unit);
  modified_ = true;
}

void TQslDocument::SetLabelSheet(const TLabelSheet& sheet, const TScreenRes& res) {
  // Figures move with the label margins, so this is an edit of the figures too.
  BeginEdit();
  const TLabelSheet previous = project_.Labels;
  project_.Labels = sheet;
  // The snapshot is taken after the new sheet is stored, so ApplyLabelSheet sees the new values
  // with the current figures and compares them with `previous`.
  TQslProject p = Snapshot();
  ApplyLabelSheet(p, previous, res);
  project_.Labels = p.Labels;
  Figures() = std::move(p.Figures);
}

void TQslDocument::SetPage(const TPageSetup& page) {
  project_.Page = page;
  modified_ = true;
}

void TQslDocument::SetBackground(const TPicture& picture) {
  project_.BackgroundImage = picture;
  modified_ = true;
}

// The flag is set even when the undo returns to the state last saved.
bool TQslDocument::Undo() {
  if (!history_.Undo()) return false;
  modified_ = true;
  return true;
}

bool TQslDocument::Redo() {
  if (!history_.Redo()) return false;
  modified_ = true;
  return true;
}
