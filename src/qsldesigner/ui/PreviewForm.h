#pragma once
// The print preview ("Preview"): the pages of cards at a zoom, one or two side by side,
// with the tools to page, zoom and pan, print a range and save the pages as pictures.
#include "qsldesigner/CardPages.h"
#include "qsldesigner/PagePictures.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class TPreviewArea;

class TPreviewForm : public QDialog {
  Q_OBJECT

 public:
  // `pages` (with its design and cards) must outlive the window.
  TPreviewForm(const TCardPages& pages, const TSubstSettings& subst, QWidget* parent = nullptr);

  int PageCount() const { return pages_.PageCount(); }
  int CurrentPage() const { return current_; }  // from 0
  double Zoom() const { return zoom_; }
  bool TwoPages() const { return twoPages_; }
  QString StatusText() const;
  QAction* Action(const QString& objectName) const;
  QComboBox* ZoomBox() const { return zoomBox_; }

  void GoToPage(int page);
  // A zoom box entry: "Fit To Page", "Fit To Width", "Custom" or a percentage.
  void SetZoomText(const QString& text);
  void SetZoom(double zoom);  // "Custom"
  void SetTwoPages(bool on);
  // Prints pages `from` to `to` (from 0) on `printer` with its current paper: each page
  // at its real size from the paper's corner.
  bool PrintPages(QPrinter& printer, int from, int to);
  // Saves every page as a picture in `folder`; returns the files written. A file that is
  // there already is asked about through `askReplace`.
  QStringList SavePictures(const QString& folder);
  // "File ... exists. Replace it?" (Yes, Yes to All, No, Cancel); tests answer it.
  TAskReplace askReplace;

 private:
  void BuildToolBar(class QToolBar* bar);
  void Refresh();
  void PrintWithDialog();
  void SaveWithDialog();
  void GoToWithDialog();
  void ApplyFit();

  const TCardPages& pages_;
  TSubstSettings subst_;
  int current_ = 0;
  double zoom_ = 1;
  bool twoPages_ = false;
  QString fit_;  // "Fit To Page", "Fit To Width" or empty
  TPreviewArea* area_;
  QScrollArea* scroll_;
  QComboBox* zoomBox_;
  QLabel* pageLabel_;
  QLabel* zoomLabel_;
};
