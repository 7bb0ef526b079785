/*
 * Runs the QSL designer window: it holds the design document `doc_`, shows it through a page view
 * inside a scroll area, and surrounds it with menus, a tool bar, a status bar, a text editor
 * dialog and an object inspector. Every action and tool bar widget gets an object name, and the
 * code finds them again through `Action()`; the same names let the window state be restored and
 * saved. Edits go through `doc_` and are followed by `Refresh()`, which updates Undo/Redo and the
 * inspector. `SelectionChanged()` copies the selected figure into the tool bar and inspector, and
 * `ProjectChanged()` runs after each new, open or save. Printing from an ADIF file reads the
 * cards, then opens a modal print preview over a snapshot of the project.
 */
#include "qsldesigner/ui/QSLDesignerForm.h"
#include "settings/LanguageFile.h"

#include "common/DataFolder.h"
#include "common/Messages.h"
#include "qsldesigner/Placeholders.h"
#include "qsldesigner/PrintFromAdif.h"
#include "qsldesigner/QslRenderer.h"
#include "qsldesigner/ui/PreviewForm.h"
#include "qsldesigner/ui/EditTextForm.h"
#include "qsldesigner/ui/ObjectInspectorForm.h"
#include "qsldesigner/ui/PageRulers.h"
#include "qsldesigner/ui/PageSetupForm.h"
#include "qsldesigner/ui/SetupForm.h"
#include "qsldesigner/ui/SetupLabelsForm.h"
#include "qsldesigner/ui/TemplatePrint.h"
#include "settings/TvIniFile.h"
#include "settings/ui/FormState.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>

namespace {
// File dialog filter for project files, shared by Open and Save.
const char kFilter[] = "QSL print project (*.tvx)";
// "ObjectName.Property" pairs, restored in the constructor and written in closeEvent; each object
// name is one given in BuildMenus or BuildToolBar. ScaleEdit is not listed, so the scale is not
// kept between runs.
const QStringList kStateProperties = {
    "ShowGridMenu.Checked",         "UseGridMenu.Checked",   "LineWidthEdit.Value",
    "LineStyleComboBox.CurrentIndex", "GridStepEdit.Value", "GridStepFormatComboBox.CurrentText",
    "ShowObjectInspectorMenu.Checked"};

// Status bar text for a figure's type code; a figure with Type 4 shows "Label select", and any
// code outside 1 to 5 shows nothing.
QString SelectText(uint8_t type) {
  switch (type) {
    case 1: return QStringLiteral("Line select");
    case 2: return QStringLiteral("Square select");
    case 3: return QStringLiteral("Roundrec select");
    case 4: return QStringLiteral("Label select");
    case 5: return QStringLiteral("Field select");
    default: return QString();
  }
}
}  // namespace

// Order matters here: BuildToolBar fetches the menu actions by name, so it must follow BuildMenus,
// and the restore calls must follow both so the named widgets exist when their saved properties
// are applied.
TQSLDesignerForm::TQSLDesignerForm(TTvIniFile* ini, QWidget* parent) : QMainWindow(parent), ini_(ini) {
  setObjectName(QStringLiteral("QSLDesignerForm"));
  settings_ = ReadVelmoSettings(*ini_);
  page_ = new TPageView(&doc_, this);
  // Design pixels are screen pixels at the screen's logical resolution, read once.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    page_->SetScreenRes({static_cast<int>(std::lround(screen->logicalDotsPerInchX())),
                         static_cast<int>(std::lround(screen->logicalDotsPerInchY()))});
  scroll_ = new TPageScrollArea(this);
  scroll_->setWidget(page_);
  scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Dark);
  // Scale 1 matches the lowest value of the Scale spin box built later.
  scroll_->SetScale(page_->ScreenRes(), 1);
  setCentralWidget(scroll_);
  selectLabel_ = new QLabel;
  posLabel_ = new QLabel;
  statusBar()->addWidget(selectLabel_, 1);
  statusBar()->addWidget(posLabel_, 1);

  editForm_ = new TEditTextForm(this);
  // When the text dialog is accepted, the figure at `editIndex_` (set by EditText) is replaced by
  // the dialog's result, but it keeps its own selection flag; a label is then resized to fit its
  // new text.
  connect(editForm_, &QDialog::accepted, this, [this] {
    const TFigureObj result = editForm_->Result();
    doc_.ChangeFigure(editIndex_, [this, result](TFigureObj& f) {
      const bool selected = f.Selected;
      f = result;
      f.Selected = selected;
      if (f.Kind() == TFigureType::Label) AutoSizeLabel(f, page_);
    });
    Refresh();
  });
  // The inspector gets two callbacks: one applies a change to the selected figure, the other opens
  // the text editor for it.
  inspector_ = new TObjectInspectorForm([this](const std::function<void(TFigureObj&)>& change) { ApplyToSelected(change); },
                                        [this] { EditText(SelectedIndex(doc_.Figures())); }, this);

  // Without an installed printer, "Print setup" and "Print template" do nothing.
  if (!QPrinterInfo::availablePrinters().isEmpty()) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // Printer availability is settled before the menus are built, so ProjectChanged can enable the
  // printer items from `printer_`.
  BuildMenus();
  BuildToolBar();
  connect(page_, &TPageView::DesignChanged, this, [this] { Refresh(); });
  connect(page_, &TPageView::SelectionChanged, this, &TQSLDesignerForm::SelectionChanged);
  connect(page_, &TPageView::EditTextRequested, this, &TQSLDesignerForm::EditText);
  connect(page_, &TPageView::FigureMenuRequested, this, &TQSLDesignerForm::ShowFigureMenu);
  // When the page drops back to the cursor tool, checking CursorMenu in its exclusive group
  // unchecks the drawing tool; setChecked does not emit triggered, so SetTool is not called again.
  connect(page_, &TPageView::ToolReset, this, [this] { Action(QStringLiteral("CursorMenu"))->setChecked(true); });
  // Position in millimetres with one decimal, so x = 12.345 shows "X = 12.3 mm"; the scroll area
  // also gets the cursor in page coordinates.
  connect(page_, &TPageView::MouseAt, this, [this](double x, double y) {
    posLabel_->setText(QStringLiteral("X = %1 mm / Y = %2 mm").arg(x, 0, 'f', 1).arg(y, 0, 'f', 1));
    scroll_->SetMouse(page_->mapFromGlobal(QCursor::pos()));
  });

  // Default size, used only when no saved position overrides it.
  resize(1000, 720);
  RestorePosition(this, *ini_);
  // A window closed maximised comes back maximised, with its normal size kept beneath.
  RestoreState(this, *ini_);
  RestoreProperties(this, *ini_, kStateProperties);
  // Restoring a checked state does not emit triggered, so the grid flags are pushed to the page
  // here by hand.
  page_->SetShowGrid(Action(QStringLiteral("ShowGridMenu"))->isChecked());
  page_->SetUseGrid(Action(QStringLiteral("UseGridMenu"))->isChecked());
  // Date format 0 is used until an open project supplies its own in ProjectChanged.
  page_->SetSubst(settings_.Subst(0));
  ProjectChanged();
}

TQSLDesignerForm::~TQSLDesignerForm() = default;

// Returns null for a name no child carries; callers here use the result directly, so each name
// passed must be one created in BuildMenus.
QAction* TQSLDesignerForm::Action(const QString& name) const { return findChild<QAction*>(name); }

void TQSLDesignerForm::BuildMenus() {
  // Creates an action with its object name and optional shortcut, connects triggered to `slot`,
  // and returns it for further setup such as making it checkable.
  auto add = [this](QMenu* menu, const char* name, const QString& text, auto slot,
                    const QKeySequence& key = {}) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
  QMenu* newMenu = file->addMenu(QStringLiteral("New"));
  add(newMenu, "NewQslMenu", QStringLiteral("QSL card"), [this] { NewProjectOfKind(TProjectKind::QslCard); },
      QKeySequence::New);
  add(newMenu, "NewLabelsMenu", QStringLiteral("Labels"), [this] { NewProjectOfKind(TProjectKind::Labels); });
  add(newMenu, "NewLogMenu", QStringLiteral("Log"), [this] { NewProjectOfKind(TProjectKind::Log); });
  add(file, "OpenMenu", QStringLiteral("Open"), [this] { OpenWithDialog(); }, QKeySequence::Open);
  add(file, "SaveMenu", QStringLiteral("Save"), [this] { SaveWithDialog(); }, QKeySequence::Save);
  // Kept as a disabled item with an empty slot.
  QAction* convert = add(file, "ConvertMenu", QStringLiteral("Convert from old format"), [] {});
  convert->setEnabled(false);
  convert->setToolTip(QStringLiteral("Not available on this platform"));
  file->addSeparator();
  add(file, "PageSetupMenu", QStringLiteral("Page setup"), [this] { PageSetup(); });
  add(file, "PrintFromADIFMenu", QStringLiteral("Print from ADIF file"), [this] { PrintFromAdifWithDialog(); },
      QKeySequence::Print);
  // Needs both a printer and an open project; unknown placeholders are reported first, then a
  // snapshot is printed with the project's own date format.
  add(file, "PrintTemplateMenu", QStringLiteral("Print template"), [this] {
    if (!printer_ || !doc_.IsOpen()) return;
    ReportUnknownPlaceholders();
    PrintTemplate(*printer_, doc_.Snapshot(), page_->ScreenRes(), settings_.Subst(doc_.Project().DateFormat));
  });
  add(file, "PrintSetupMenu", QStringLiteral("Print setup"), [this] {
    if (!printer_) return;
    QPrintDialog dialog(printer_.get(), this);
    dialog.exec();  // the printer's page geometry is asked again at each print
  });
  file->addSeparator();
  add(file, "ExitMenu", QStringLiteral("Exit"), [this] { close(); }, QKeySequence(Qt::CTRL | Qt::Key_Q));

  // Undo and Redo, with their keys shown beside them (the keys work on the page as well).
  QMenu* edit = menuBar()->addMenu(QStringLiteral("Edit"));
  add(edit, "UndoButton", QStringLiteral("Undo"), [this] { UndoRedo(true); }, QKeySequence(Qt::CTRL | Qt::Key_Z));
  add(edit, "RedoButton", QStringLiteral("Redo"), [this] { UndoRedo(false); }, QKeySequence(Qt::CTRL | Qt::Key_Y));

  QMenu* setup = menuBar()->addMenu(QStringLiteral("Setup"));
  add(setup, "GeneralSetupMenu", QStringLiteral("General setup"), [this] { GeneralSetup(); });
  add(setup, "SetupLabelsMenu", QStringLiteral("Setup for labels"), [this] { LabelSetup(); });
  // The inspector is shown only while this item is checked and a figure is selected.
  QAction* insp = add(setup, "ShowObjectInspectorMenu", QStringLiteral("Object Inspector (F11)"), [this] {
    inspector_->setVisible(Action(QStringLiteral("ShowObjectInspectorMenu"))->isChecked() &&
                           SelectedIndex(doc_.Figures()) >= 0);
  });
  insp->setCheckable(true);
  insp->setChecked(true);
  insp->setShortcut(Qt::Key_F11);

  QMenu* draw = menuBar()->addMenu(QStringLiteral("Draw"));
  // An action group is exclusive by default, so exactly one drawing tool stays checked.
  auto* tools = new QActionGroup(this);
  const std::pair<const char*, const char*> kTools[] = {{"CursorMenu", "Cursor"},      {"LineMenu", "Line"},
                                                         {"SquareMenu", "Square"},      {"RoundRectMenu", "Round rect"},
                                                         {"LabelMenu", "Label"},        {"GroupFieldMenu", "Group Field"}};
  // The index is cast straight to TDrawTool, so the array order fixes the tools: Cursor becomes
  // tool 0 and Group Field tool 5.
  for (int i = 0; i < 6; ++i) {
    QAction* a = draw->addAction(QString::fromLatin1(kTools[i].second));
    a->setObjectName(QString::fromLatin1(kTools[i].first));
    a->setCheckable(true);
    a->setToolTip(a->text());
    tools->addAction(a);
    connect(a, &QAction::triggered, this, [this, i] { page_->SetTool(static_cast<TDrawTool>(i)); });
  }
  Action(QStringLiteral("CursorMenu"))->setChecked(true);
  draw->addSeparator();
  add(draw, "FillColorMenu", QStringLiteral("Fill color"), [this] { ChooseColor(false); });
  add(draw, "DrawColorMenu", QStringLiteral("Draw color"), [this] { ChooseColor(true); });
  add(draw, "SetBackgroundMenu", QStringLiteral("Set background image"), [this] { SetBackground(); });
  add(draw, "ClearBackgroundMenu", QStringLiteral("Clear background image"), [this] {
    doc_.SetBackground({});
    Refresh();
  });
  QMenu* transparent = draw->addMenu(QStringLiteral("Transparent"));
  auto* tgroup = new QActionGroup(this);
  // Each entry pairs a menu name and text with the transparency value passed to SetTransparency:
  // -1, 0 or 1.
  const std::tuple<const char*, const char*, int> kTransparent[] = {{"NotTransparentMenu", "Not transparent", -1},
                                                                     {"FullTransparentMenu", "Full transparent", 0},
                                                                     {"HalfTransparentMenu", "50% transparent", 1}};
  for (const auto& [name, text, value] : kTransparent) {
    QAction* a = transparent->addAction(QString::fromLatin1(text));
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    tgroup->addAction(a);
    // A structured binding cannot be captured by a lambda before C++20, so the value is copied
    // first.
    const int v = value;
    connect(a, &QAction::triggered, this, [this, v] { SetTransparency(v); });
    // The 50% entry is built and joins the group but stays hidden, so only the other two can be
    // picked from the menu.
    if (value == 1) a->setVisible(false);
  }
  Action(QStringLiteral("NotTransparentMenu"))->setChecked(true);

  QMenu* grid = menuBar()->addMenu(QStringLiteral("Grid"));
  QAction* show = add(grid, "ShowGridMenu", QStringLiteral("Show grid"), [this] {
    page_->SetShowGrid(Action(QStringLiteral("ShowGridMenu"))->isChecked());
  });
  show->setCheckable(true);
  show->setChecked(true);
  // Turning the grid off also disables Align to grid; AlignAll checks the same flag again.
  QAction* use = add(grid, "UseGridMenu", QStringLiteral("Use grid"), [this] {
    page_->SetUseGrid(Action(QStringLiteral("UseGridMenu"))->isChecked());
    Action(QStringLiteral("AlignToGridMenu"))->setEnabled(Action(QStringLiteral("UseGridMenu"))->isChecked());
  });
  use->setCheckable(true);
  use->setChecked(true);
  add(grid, "AlignToGridMenu", QStringLiteral("Align to grid all object"), [this] { AlignAll(); });

  QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
  add(help, "AboutMenu", QStringLiteral("About..."), [this] {
    QMessageBox::about(this, QStringLiteral("About"),
                       QStringLiteral("Velmorandi %1\nQSL card, label and log page designer").arg(QStringLiteral(TOVAK_VERSION)));
  });
}

// The tool bar reuses the menu's named actions, so a tool checked in either place shows checked in
// both.
void TQSLDesignerForm::BuildToolBar() {
  QToolBar* bar = addToolBar(QStringLiteral("Tools"));
  bar->setObjectName(QStringLiteral("ToolBar"));
  for (const char* name : {"CursorMenu", "LineMenu", "SquareMenu", "RoundRectMenu", "LabelMenu", "GroupFieldMenu"})
    bar->addAction(Action(QString::fromLatin1(name)));
  bar->addSeparator();
  bar->addAction(Action(QStringLiteral("UndoButton")));
  bar->addAction(Action(QStringLiteral("RedoButton")));
  bar->addSeparator();
  bar->addWidget(new QLabel(QStringLiteral("Line width:")));
  lineWidth_ = new QSpinBox;
  lineWidth_->setObjectName(QStringLiteral("LineWidthEdit"));
  // Range 1 to 9, the same bounds SelectionChanged clamps a figure's width to.
  lineWidth_->setRange(1, 9);
  bar->addWidget(lineWidth_);
  bar->addWidget(new QLabel(QStringLiteral(" Line style:")));
  lineStyle_ = new QComboBox;
  lineStyle_->setObjectName(QStringLiteral("LineStyleComboBox"));
  // Indices 0 to 4 are the line styles; SelectionChanged caps a figure's style at 4.
  lineStyle_->addItems({"Line", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"});
  bar->addWidget(lineStyle_);
  bar->addWidget(new QLabel(QStringLiteral(" Grid step:")));
  gridStep_ = new QSpinBox;
  gridStep_->setObjectName(QStringLiteral("GridStepEdit"));
  gridStep_->setRange(1, 10);
  gridStep_->setValue(3);
  bar->addWidget(gridStep_);
  gridUnit_ = new QComboBox;
  gridUnit_->setObjectName(QStringLiteral("GridStepFormatComboBox"));
  gridUnit_->addItems({QStringLiteral("Mm"), QStringLiteral("Pixels")});
  bar->addWidget(gridUnit_);
  bar->addWidget(new QLabel(QStringLiteral(" Scale:")));
  scale_ = new QSpinBox;
  scale_->setObjectName(QStringLiteral("ScaleEdit"));
  // Scale 1 to 3, applied to both the page and the scroll area.
  scale_->setRange(1, 3);
  bar->addWidget(scale_);

  // New figures always take the tool bar's width and style; the selected figure is changed only
  // when its width or style differs, so setting equal values applies nothing.
  const auto styleChanged = [this] {
    page_->SetNewFigureStyle(lineWidth_->value(), lineStyle_->currentIndex(), transparent_);
    if (SelectedIndex(doc_.Figures()) < 0) return;
    const int w = lineWidth_->value(), s = lineStyle_->currentIndex();
    const TFigureObj& f = doc_.Figures()[static_cast<size_t>(SelectedIndex(doc_.Figures()))];
    if (f.LineWidth == w && f.LineStyle == s) return;
    ApplyToSelected([w, s](TFigureObj& o) {
      o.LineWidth = w;
      o.LineStyle = static_cast<uint8_t>(s);
    });
  };
  connect(lineWidth_, &QSpinBox::valueChanged, this, styleChanged);
  connect(lineStyle_, &QComboBox::currentIndexChanged, this, styleChanged);
  // The document is changed only when the step or the unit differs from the project's, and never
  // without an open project.
  const auto gridChanged = [this] {
    const TGridUnit unit = gridUnit_->currentIndex() == 1 ? TGridUnit::Pixels : TGridUnit::Mm;
    // Changing the unit raises a smaller step to the unit's minimum.
    gridStep_->setMinimum(GridStepMinimum(unit));
    if (!doc_.IsOpen()) return;
    if (doc_.Project().GridStep != gridStep_->value() || doc_.Project().GridUnit != unit) {
      doc_.SetGridStep(gridStep_->value(), unit);
      Refresh();
    }
  };
  connect(gridStep_, &QSpinBox::valueChanged, this, gridChanged);
  connect(gridUnit_, &QComboBox::currentIndexChanged, this, gridChanged);
  connect(scale_, &QSpinBox::valueChanged, this, [this](int s) {
    page_->SetScale(s);
    scroll_->SetScale(page_->ScreenRes(), s);
  });
}

// Returns true when the current project may be discarded: nothing open, nothing modified, or the
// user chose No. Cancel gives false, and Yes returns the save dialog's result, so cancelling that
// dialog also stops the caller.
bool TQSLDesignerForm::AskSave() {
  if (!doc_.IsOpen() || !doc_.Modified()) return true;
  const auto answer = QMessageBox::warning(this, QStringLiteral("Warning!"), QStringLiteral("Project was changed! Save?"),
                                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::No) return true;
  if (answer != QMessageBox::Yes) return false;
  return SaveWithDialog();
}

// Nothing is replaced if the user cancels the save question; otherwise the printer is given the
// new design's paper before the window is updated.
bool TQSLDesignerForm::NewProjectOfKind(TProjectKind kind) {
  if (!AskSave()) return false;
  doc_.New(kind, settings_.Defaults);
  UsePaperOfDesign();
  ProjectChanged();
  return true;
}

bool TQSLDesignerForm::OpenProject(const QString& path) {
  if (!AskSave()) return false;
  // On a failed load only the view is refreshed; the printer paper and title are not touched.
  if (!doc_.Load(path, settings_.Defaults)) {
    Refresh();
    return false;
  }
  UsePaperOfDesign();
  ProjectChanged();
  return true;
}

// The title is updated even after a failed save; the placeholder warning appears only after a
// successful one.
bool TQSLDesignerForm::SaveProject(const QString& path) {
  const bool ok = doc_.Save(path);
  ProjectChanged();
  if (ok) ReportUnknownPlaceholders();
  return ok;
}

// Does nothing without an installed printer or an open project.
void TQSLDesignerForm::UsePaperOfDesign() {
  if (printer_ && doc_.IsOpen()) SetPrinterPaperOfDesign(*printer_, doc_.Project());
}

void TQSLDesignerForm::ReportUnknownPlaceholders() {
  if (!doc_.IsOpen()) return;
  // The warning is shown only when the list of unknown placeholders yields some text.
  const QString text = UnknownPlaceholdersText(UnknownPlaceholders(doc_.Figures()));
  if (!text.isEmpty()) ShowMessage(text, QStringLiteral("Warning!"), TMsgKind::Warning);
}

void TQSLDesignerForm::OpenWithDialog() {
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), DataPath(QStringLiteral("Label")),
                                                    QString::fromLatin1(kFilter));
  if (!path.isEmpty()) OpenProject(path);
}

// Always asks for a path, starting at the project's current path or, for an unsaved project, the
// data folder's Label directory; "tvx" is appended when the name has no suffix. Returns false when
// cancelled or with no project open.
bool TQSLDesignerForm::SaveWithDialog() {
  if (!doc_.IsOpen()) return false;
  QFileDialog dialog(this, QStringLiteral("Save"),
                     doc_.Path().isEmpty() ? DataPath(QStringLiteral("Label")) : doc_.Path(),
                     QString::fromLatin1(kFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("tvx"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  return SaveProject(dialog.selectedFiles().first());
}

void TQSLDesignerForm::ProjectChanged() {
  const bool open = doc_.IsOpen();
  // The program's name and the open file's, as the desktop shows windows.
  const QString program = TranslateMessage(QStringLiteral("QSL designer"));
  // With an open saved project the title reads like "QSL designer - /path/card.tvx - Velmorandi";
  // otherwise the path part is left out.
  setWindowTitle(open && !doc_.Path().isEmpty() ? program + QStringLiteral(" - ") + doc_.Path() + QStringLiteral(" - Velmorandi")
                                                : program + QStringLiteral(" - Velmorandi"));
  page_->setVisible(open);
  for (const char* name : {"PageSetupMenu", "SaveMenu"}) Action(QString::fromLatin1(name))->setEnabled(open);
  Action(QStringLiteral("PrintTemplateMenu"))->setEnabled(open && printer_);
  Action(QStringLiteral("PrintSetupMenu"))->setEnabled(printer_ != nullptr);
  Action(QStringLiteral("SetupLabelsMenu"))->setEnabled(open && doc_.Project().Kind == TProjectKind::Labels);
  const bool background = open && doc_.Project().UsesBackground();
  Action(QStringLiteral("SetBackgroundMenu"))->setEnabled(background);
  Action(QStringLiteral("ClearBackgroundMenu"))->setEnabled(background);
  // The grid controls take the project's values only when a project is open; without one they keep
  // what they show.
  if (open) {
    gridUnit_->setCurrentIndex(doc_.Project().GridUnit == TGridUnit::Pixels ? 1 : 0);
    gridStep_->setValue(doc_.Project().GridStep);
    page_->SetSubst(settings_.Subst(doc_.Project().DateFormat));
  }
  // The page size is updated before SelectionChanged, which also refreshes; the final Refresh runs
  // regardless.
  page_->UpdatePageSize();
  SelectionChanged();
  Refresh();
}

// Inexpensive enough to call after every edit: it updates Undo/Redo, repaints the page, and
// updates the inspector only while it is visible.
void TQSLDesignerForm::Refresh() {
  Action(QStringLiteral("UndoButton"))->setEnabled(doc_.History().CanUndo());
  Action(QStringLiteral("RedoButton"))->setEnabled(doc_.History().CanRedo());
  page_->update();
  const int sel = SelectedIndex(doc_.Figures());
  if (inspector_->isVisible()) inspector_->ShowFigure(sel >= 0 ? &doc_.Figures()[static_cast<size_t>(sel)] : nullptr);
}

// Reads the selection afresh from the figures, so it is correct after delete, undo or redo as well
// as after a click.
void TQSLDesignerForm::SelectionChanged() {
  const int sel = SelectedIndex(doc_.Figures());
  const TFigureObj* f = sel >= 0 ? &doc_.Figures()[static_cast<size_t>(sel)] : nullptr;
  selectLabel_->setText(f ? SelectText(f->Type) : QString());
  if (f) {
    // The tool bar shows the selected figure's line.
    QSignalBlocker b1(lineWidth_), b2(lineStyle_);
    lineWidth_->setValue(std::clamp(f->LineWidth, 1, 9));
    lineStyle_->setCurrentIndex(std::min<int>(f->LineStyle, 4));
  }
  const bool show = f && Action(QStringLiteral("ShowObjectInspectorMenu"))->isChecked();
  inspector_->setVisible(show);
  inspector_->ShowFigure(f);
  Refresh();
}

// Used by the inspector, colours, line style and transparency; with nothing selected the change is
// dropped.
void TQSLDesignerForm::ApplyToSelected(const std::function<void(TFigureObj&)>& change) {
  const int sel = SelectedIndex(doc_.Figures());
  if (sel < 0) return;
  doc_.ChangeFigure(sel, change);
  Refresh();
}

// Ignores indices out of range and figures without text; the dialog is modeless, so a second
// request reloads the same dialog and moves `editIndex_` to the new figure.
void TQSLDesignerForm::EditText(int index) {
  if (index < 0 || index >= static_cast<int>(doc_.Figures().size())) return;
  if (!doc_.Figures()[static_cast<size_t>(index)].HasText()) return;
  editIndex_ = index;
  editForm_->Load(doc_.Figures()[static_cast<size_t>(index)]);
  editForm_->show();
  editForm_->raise();
}

// `pen` picks the draw colour (PenColor) instead of the fill colour (BrushColor); a cancelled
// dialog returns an invalid colour and nothing changes.
void TQSLDesignerForm::ChooseColor(bool pen) {
  const int sel = SelectedIndex(doc_.Figures());
  if (sel < 0) return;
  const TFigureObj& f = doc_.Figures()[static_cast<size_t>(sel)];
  const QColor c = QColorDialog::getColor(TvColorToQColor(pen ? f.PenColor : f.BrushColor), this);
  if (!c.isValid()) return;
  const int32_t v = QColorToTvColor(c);
  ApplyToSelected([pen, v](TFigureObj& o) { (pen ? o.PenColor : o.BrushColor) = v; });
}

void TQSLDesignerForm::SetBackground() {
  const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                    QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp *.ico *.png)"));
  if (path.isEmpty()) return;
  // An unreadable file leaves the current background in place.
  const QImage image = QImageReader(path).read();
  if (image.isNull()) return;
  doc_.SetBackground(TPicture::FromImage(image));
  Refresh();
}

// Aligns only while Use grid is checked, using the grid step from the page view.
void TQSLDesignerForm::AlignAll() {
  if (!doc_.IsOpen() || !Action(QStringLiteral("UseGridMenu"))->isChecked()) return;
  doc_.AlignToGrid(page_->GridStepX(), page_->GridStepY());
  Refresh();
}

// The value is stored for new figures even when nothing is selected, in which case only that part
// takes effect.
void TQSLDesignerForm::SetTransparency(int value) {
  transparent_ = value;
  page_->SetNewFigureStyle(lineWidth_->value(), lineStyle_->currentIndex(), transparent_);
  ApplyToSelected([value](TFigureObj& f) { f.Transparent = value; });
}

// `index` is read directly at "Setup obj", so it must name an existing figure. Delete removes the
// selected figures, not necessarily the one at `index`.
void TQSLDesignerForm::ShowFigureMenu(int index, QPoint globalPos) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Bring to Front"), this, [this, index] {
    doc_.BringToFront(index);
    Refresh();
  });
  menu.addAction(QStringLiteral("Send to Back"), this, [this, index] {
    doc_.SendToBack(index);
    Refresh();
  });
  menu.addAction(QStringLiteral("Fill color"), this, [this] { ChooseColor(false); });
  menu.addAction(QStringLiteral("Draw color"), this, [this] { ChooseColor(true); });
  menu.addAction(QStringLiteral("Delete"), this, [this] {
    doc_.DeleteSelected();
    SelectionChanged();
  });
  QAction* setupObj = menu.addAction(QStringLiteral("Setup obj"), this, [this, index] { EditText(index); });
  setupObj->setEnabled(doc_.Figures()[static_cast<size_t>(index)].HasText());
  menu.exec(globalPos);
}

// SelectionChanged, and with it Refresh, runs only when a step was actually undone or redone.
void TQSLDesignerForm::UndoRedo(bool undo) {
  if (undo ? doc_.Undo() : doc_.Redo()) SelectionChanged();
}

// The page view is resized after the page changes so the view matches the new paper.
void TQSLDesignerForm::PageSetup() {
  if (!doc_.IsOpen()) return;
  TPageSetupForm form(doc_.Project().Page, this);
  if (form.exec() != QDialog::Accepted) return;
  doc_.SetPage(form.Result());
  page_->UpdatePageSize();
  Refresh();
}

// Both callbacks apply the sheet to the document at once and hand back the stored sheet, so the
// form shows what was actually kept; Autosize works on a snapshot copy and applies only its sheet.
// The dialog's result is not checked because its changes are already applied.
void TQSLDesignerForm::LabelSetup() {
  if (!doc_.IsOpen() || doc_.Project().Kind != TProjectKind::Labels) return;
  TSetupLabelsForm form(
      doc_.Project().Labels,
      [this](const TLabelSheet& s) {
        doc_.SetLabelSheet(s, page_->ScreenRes());
        Refresh();
        return doc_.Project().Labels;
      },
      [this] {
        TQslProject p = doc_.Snapshot();
        AutosizeLabelSheet(p);
        doc_.SetLabelSheet(p.Labels, page_->ScreenRes());
        Refresh();
        return doc_.Project().Labels;
      },
      this);
  form.exec();
}

// Accepted settings are written to the ini file and flushed at once; substitution then uses the
// open project's date format, or the default one when no project is open.
void TQSLDesignerForm::GeneralSetup() {
  TSetupForm form(settings_, this);
  if (form.exec() != QDialog::Accepted) return;
  settings_ = form.Result();
  WriteVelmoSettings(*ini_, settings_);
  ini_->Flush();
  page_->SetSubst(settings_.Subst(doc_.IsOpen() ? doc_.Project().DateFormat : settings_.Defaults.DateFormat));
}

void TQSLDesignerForm::keyPressEvent(QKeyEvent* e) {
  // Ctrl+Z and Ctrl+Y reach here when no shortcut took them (the page had the focus of an
  // inactive window).
  if (e->modifiers() == Qt::ControlModifier && (e->key() == Qt::Key_Z || e->key() == Qt::Key_Y)) {
    UndoRedo(e->key() == Qt::Key_Z);
    return;
  }
  // Keys the page view does not handle go to the main window's default handling.
  if (!page_->HandleKey(e->key(), e->modifiers())) QMainWindow::keyPressEvent(e);
}

// Cancelling the save question keeps the window open; otherwise the position and the listed
// properties are written and flushed before closing.
void TQSLDesignerForm::closeEvent(QCloseEvent* event) {
  if (!AskSave()) {
    event->ignore();
    return;
  }
  SavePosition(this, *ini_);
  SaveProperties(this, *ini_, kStateProperties);
  ini_->Flush();
  event->accept();
}

// Only label projects ask where to start, with a range of 1 to columns times rows and at least 1;
// on a 3 by 8 sheet the range is 1 to 24, and choosing 5 skips 4 labels. The dialog has only OK,
// so closing it any other way cancels the print.
void TQSLDesignerForm::PrintFromAdifWithDialog() {
  if (!doc_.IsOpen()) return;
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Print from ADIF file"), DataFolder(),
                                                    QStringLiteral("ADIF file (*)"));
  if (path.isEmpty()) return;
  int skip = 0;
  const TQslProject& project = doc_.Project();
  if (project.Kind == TProjectKind::Labels) {
    QDialog ask(this);
    ask.setObjectName(QStringLiteral("PrintFromForm"));
    ask.setWindowTitle(QStringLiteral("Print from..."));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Begin print from"), &ask));
    auto* first = new QSpinBox(&ask);
    first->setObjectName(QStringLiteral("BeginPrintFromEdit"));
    first->setRange(1, std::max(1, project.Labels.ColCount * project.Labels.RowCount));
    first->setValue(1);
    row->addWidget(first);
    row->addWidget(new QLabel(QStringLiteral("label"), &ask));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &ask);
    connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    auto* layout = new QVBoxLayout(&ask);
    layout->addLayout(row);
    layout->addWidget(buttons);
    if (ask.exec() != QDialog::Accepted) return;
    skip = first->value() - 1;
  }
  PrintFromAdif(path, skip);
}

bool TQSLDesignerForm::PrintFromAdif(const QString& adifPath, int skipLabels) {
  if (!doc_.IsOpen()) return false;
  ReportUnknownPlaceholders();
  // A copy of the project, so the cards and preview do not depend on later edits to the document.
  const TQslProject project = doc_.Snapshot();
  // The running count while the file is read.
  QDialog load(this);
  load.setObjectName(QStringLiteral("LoadAdifForm"));
  load.setWindowTitle(QStringLiteral("Load ADIF file"));
  auto* count = new QLabel(QStringLiteral("0 QSO"), &load);
  count->setMinimumWidth(200);
  (new QVBoxLayout(&load))->addWidget(count);
  load.show();
  // Called by the reader with the running contact count; the dialog and the status bar both show
  // it.
  const auto progress = [this, count](int contacts) {
    count->setText(QString::number(contacts) + QStringLiteral(" QSO"));
    selectLabel_->setText(QString::number(contacts) + QStringLiteral(" QSOs convert"));
    // Paints the count; the user's input waits until the reading is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  TCardReadResult read = ReadCardsForPrint(project, adifPath, settings_.SortOption, progress);
  load.close();
  selectLabel_->setText(QString::number(read.contacts) + QStringLiteral(" QSOs convert"));
  // An error or a capped read is reported, and the preview still opens with whatever cards were
  // read.
  if (!read.ok)
    ShowMessage(read.message, QStringLiteral("Error!"));
  else if (read.capped)
    ShowMessage(read.message, QStringLiteral("Warning!"), TMsgKind::Warning);
  // The pages hold pointers to the local project and cards; the preview runs modally below, so
  // both outlive it as TPreviewForm requires. Returns true whenever a project was open, whatever
  // the read gave.
  const TCardPages pages{&project, &read.cards, skipLabels, page_->ScreenRes()};
  TPreviewForm preview(pages, settings_.Subst(project.DateFormat), this);
  preview.setWindowState(Qt::WindowMaximized);
  preview.exec();
  return true;
}
