#pragma once
// The open design of the designer window, apart from any widget: the project, its file,
// the modified flag and the edit history, with every edit the window offers. Each edit
// pushes the history first, so Undo takes back any of them.
#include "qsldesigner/EditHistory.h"
#include "qsldesigner/FigureEdit.h"
#include "qsldesigner/QslProject.h"

#include <QString>

#include <functional>

class TQslDocument {
 public:
  bool IsOpen() const { return open_; }
  const QString& Path() const { return path_; }
  bool Modified() const { return modified_; }
  void SetModified(bool on = true) { modified_ = on; }

  // The page and settings of the design; the figures live in the history.
  const TQslProject& Project() const { return project_; }
  TQslProject& ProjectSettings() { return project_; }
  // The design with its current figures, as it is saved and printed.
  TQslProject Snapshot() const;
  TFigureArray& Figures() { return history_.Current(); }
  const TFigureArray& Figures() const { return history_.Current(); }
  TEditHistory& History() { return history_; }

  // An empty design of `kind`; the history holds one empty state.
  void New(TProjectKind kind, const TProjectDefaults& defaults);
  // Reads `path`. A file that does not read shows "Unknown format!" or "Error load from
  // file!" (caption "Error!") and leaves the open design exactly as it was.
  bool Load(const QString& path, const TProjectDefaults& defaults);
  // Writes the design atomically to `path` and clears the modified flag.
  bool Save(const QString& path);
  void Close();

  // --- edits (each pushes the history and sets the modified flag) -------------------
  // Starts a figure of `type` at `pt`; returns its index.
  int AddFigure(TFigureType type, QPoint pt, int lineWidth, int lineStyle, int transparent);
  // Before a mouse move or resize, an arrow key, align to grid and the like.
  void BeginEdit();
  void DeleteSelected();
  void AlignToGrid(int stepX, int stepY);
  int BringToFront(int index);
  int SendToBack(int index);
  // Changes figure `index` through `change` (inspector rows, text editor, colours).
  void ChangeFigure(int index, const std::function<void(TFigureObj&)>& change);
  void SetGridStep(int step, TGridUnit unit);
  void SetLabelSheet(const TLabelSheet& sheet, const TScreenRes& res);
  void SetPage(const TPageSetup& page);
  void SetBackground(const TPicture& picture);

  bool Undo();
  bool Redo();

 private:
  TQslProject project_;
  TEditHistory history_;
  QString path_;
  bool open_ = false;
  bool modified_ = false;
};
