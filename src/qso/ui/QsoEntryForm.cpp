/*
 * Puts the QSO entry on screen: one caption and one line edit per entry field, a
 * frequency/mode/band row, a call list, an information panel and a four-part status bar. Text,
 * keys, focus and mouse events go from the widgets into TQsoEntry, and its signals bring changes
 * back through RefreshFields and RefreshDisplays. The refreshing_ flag keeps those two directions
 * from feeding each other. A popup menu toggles the nine entry options and changes field bindings,
 * captions, fonts and colours, keyed by widget object names and written to the view file when one
 * is given. BuildLayout must run before ApplyOptions, which arranges the edits in rows of five.
 */
#include "qso/ui/QsoEntryForm.h"

#include "qso/ui/ChoiceListDialog.h"
#include "qso/ui/KeyboardGroup.h"
#include "qso/ui/SetFieldsDialog.h"
#include "qso/ui/WorkedConfirmedForm.h"
#include "settings/LanguageFile.h"
#include "settings/TvIniFile.h"
#include "settings/ui/QtValues.h"
#include "settings/ui/WidgetTranslator.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// The settings section for the nine options and for the wheel's frequency step.
const QString kOwnSection = QStringLiteral("QSOEntryForm");
// Menu texts by option index 0 to 8, in the same order as EntryOptionKeys and EntryOption; every
// loop over the options counts to 9.
const char* const kOptionTexts[] = {"On top",          "Show more fields(1)",       "Show more fields(2)",
                                    "Next call",       "Show bottom panel",         "Drop down callsign",
                                    "Mouse click - clear fields", "Enter - save QSO", "Auto clear call field"};
// The window and info panel background while records are being edited (sky blue) and the default
// background otherwise (silver), as RefreshDisplays chooses.
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
const QColor kSilver(0xC0, 0xC0, 0xC0);

// A dialog opened from the window speaks the program's language.
void Translate(QWidget* dialog) {
  // Leaves the dialog in its built-in texts when no language is loaded.
  if (auto language = CurrentLanguage()) TranslateWidgetTree(dialog, *language);
}
}  // namespace

// Copies the parts of a key event that the entry's key handling reads: key code, native scan code,
// text and modifiers.
TEntryKey EntryKeyOf(const QKeyEvent& e) {
  return TEntryKey{e.key(), e.nativeScanCode(), e.text(), e.modifiers()};
}

// Hooks are installed first, so the entry can ask its questions from the start. The order after
// that is: read the saved layout and options, build the widgets, read and apply the looks, build
// the menu, connect the entry's signals and start the timers, then refresh.
TQsoEntryForm::TQsoEntryForm(TQsoEntry& entry, TTvIniFile* view, const TStatusLooks& looks, QWidget* parent)
    : QWidget(parent), entry_(entry), view_(view), looks_(looks) {
  setObjectName(QStringLiteral("QSOEntryPanel"));
  setAutoFillBackground(true);
  // ChooseFont, ChooseColor and SwitchGroup are replaceable members; these defaults open the
  // standard dialogs. A cancelled font dialog gives nullopt, and a cancelled colour dialog gives
  // an invalid colour.
  ChooseFont = [this](const QFont& current) -> std::optional<QFont> {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, current, this);
    return ok ? std::optional<QFont>(f) : std::nullopt;
  };
  ChooseColor = [this](const QColor& current) { return QColorDialog::getColor(current, this); };
  SwitchGroup = SwitchKeyboardGroup;
  // The question does not wait inside the key that saved: it opens on its own and the save
  // is not made; "Yes" saves the contact then, with the call as it was asked. (A box owned
  // by the entry's window is not painted on X11 servers here, so it has no parent.)
  AskOddCall = [this](const QString& call) {
    // Reached again from the SaveCommand call below: the call that has just been confirmed passes,
    // so that save goes through without a second question.
    if (!confirmedOddCall_.isEmpty() && confirmedOddCall_ == call) return true;
    auto* box = new QMessageBox(QMessageBox::Question, TranslateMessage(QStringLiteral("Warning!")),
                                QStringLiteral("\"%1\" ").arg(call) +
                                    TranslateMessage(QStringLiteral("does not look like a call sign. Save the QSO?")),
                                QMessageBox::Yes | QMessageBox::No, nullptr);
    box->setObjectName(QStringLiteral("OddCallQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setDefaultButton(QMessageBox::No);
    box->setWindowModality(Qt::ApplicationModal);
    connect(box, &QMessageBox::finished, this, [this, call](int answer) {
      // A "No", or a call field edited to something else while the box was open, drops the answer
      // without saving.
      if (answer != QMessageBox::Yes || entry_.Field(TQsoEntry::kCall).text.trimmed() != call) return;
      // The confirmation is held only for the duration of this one save. A later save of the same
      // call asks again.
      confirmedOddCall_ = call;
      entry_.SaveCommand();
      confirmedOddCall_.clear();
      RefreshFields();
    });
    box->open();
    // Returning false stops the save that asked; only the box's "Yes" saves later.
    return false;
  };
  // With no AskOddCall set, every call is accepted without a question.
  entry_.Hooks.confirmOddCall = [this](const QString& call) { return !AskOddCall || AskOddCall(call); };
  if (view_) {
    entry_.ReadLayout(*view_);
    // Each option keeps its built-in value as the default when its key is missing from the view
    // file.
    for (int i = 0; i < 9; ++i)
      *EntryOption(entry_.Options, i) = view_->ReadBool(kOwnSection, EntryOptionKeys()[i], *EntryOption(entry_.Options, i));
  }
  BuildLayout();
  if (view_) {
    QStringList components, captionLabels;
    for (QWidget* w : LookComponents()) components << w->objectName();
    for (QLabel* l : fixedCaptions_) captionLabels << l->objectName();
    // Looks are read only for components that exist in the built layout, by object name.
    entryLooks_.Read(*view_, components, captionLabels);
  }
  for (QLabel* l : fixedCaptions_)
    if (const auto caption = entryLooks_.Caption(l->objectName())) l->setText(*caption);
  for (QWidget* w : LookComponents()) ApplyLook(w);

  menu_ = new QMenu(this);
  for (int i = 0; i < 9; ++i) {
    QAction* a = menu_->addAction(QString::fromLatin1(kOptionTexts[i]));
    // The part of the option key before its first dot names the action; a key without a dot is
    // used whole.
    a->setObjectName(EntryOptionKeys()[i].section(QLatin1Char('.'), 0, 0));
    a->setCheckable(true);
    a->setChecked(*EntryOption(entry_.Options, i));
    // Toggling writes the option straight away, re-arranges the edits and makes the entry re-check
    // its state and dupes.
    connect(a, &QAction::toggled, this, [this, i](bool on) {
      *EntryOption(entry_.Options, i) = on;
      // Kept at once: the window is hidden, not closed, when the program ends.
      if (view_) view_->WriteBool(kOwnSection, EntryOptionKeys()[i], on);
      ApplyOptions();
      entry_.OptionsChanged();
      entry_.CheckDupes();
    });
    optionActions_.push_back(a);
  }
  menu_->addSeparator();
  setLogFieldAction_ = menu_->addAction(QStringLiteral("Set log field"), this, &TQsoEntryForm::SetLogField);
  setLogFieldAction_->setObjectName(QStringLiteral("SetLogFieldMenu"));
  fontAction_ = menu_->addAction(QStringLiteral("Font"), this, [this] { ChangeFont(false); });
  fontAction_->setObjectName(QStringLiteral("FontMenu"));
  colorAction_ = menu_->addAction(QStringLiteral("Color"), this, &TQsoEntryForm::ChangeColor);
  colorAction_->setObjectName(QStringLiteral("ColorMenu"));
  allFontsAction_ = menu_->addAction(QStringLiteral("Set all fonts"), this, [this] { ChangeFont(true); });
  allFontsAction_->setObjectName(QStringLiteral("SetAllFontsMenu"));

  connect(&entry_, &TQsoEntry::FieldsChanged, this, &TQsoEntryForm::RefreshFields);
  connect(&entry_, &TQsoEntry::DisplayChanged, this, &TQsoEntryForm::RefreshDisplays);
  connect(&entry_, &TQsoEntry::EditModeChanged, this, &TQsoEntryForm::RefreshDisplays);
  connect(&entry_, &TQsoEntry::FocusCallWanted, this, [this] { FocusField(TQsoEntry::kCall); });
  connect(&entry_, &TQsoEntry::CallListChanged, this, [this] {
    callList_->clear();
    callList_->addItems(entry_.CallList());
    callList_->setVisible(entry_.CallListOpen());
  });
  connect(&entry_, &TQsoEntry::KeyboardLayoutWanted, this, [this](bool russian) {
    if (SwitchGroup) SwitchGroup(KeyboardGroupName(russian));
  });
  // The lookup is polled every 500 ms; the caption is re-sent every second even when nothing else
  // changes.
  connect(&lookupTimer_, &QTimer::timeout, &entry_, &TQsoEntry::CheckLookup);
  lookupTimer_.start(500);
  connect(&captionTimer_, &QTimer::timeout, this, [this] { emit CaptionChanged(Caption()); });
  captionTimer_.start(1000);

  ApplyOptions();
  entry_.RadioChanged();
  // The entry outlives its window: a call already in it (typed before the window was
  // closed, or taken from a spot meanwhile) stays; an empty entry starts cleared.
  if (entry_.Field(TQsoEntry::kCall).text.isEmpty()) entry_.ClearFields();
  RefreshFields();
  RefreshDisplays();
  entry_.CheckDupes();
}

// Removes the hook whose lambdas capture this form, since the entry can outlive it.
TQsoEntryForm::~TQsoEntryForm() { entry_.Hooks.confirmOddCall = nullptr; }

// Writes the same three things the constructor reads: the nine options, the field layout and the
// looks.
void TQsoEntryForm::SaveSettings() {
  if (!view_) return;
  for (int i = 0; i < 9; ++i) view_->WriteBool(kOwnSection, EntryOptionKeys()[i], *EntryOption(entry_.Options, i));
  entry_.WriteLayout(*view_);
  entryLooks_.Write(*view_);
}

// ---- the popup menu: fields, captions, fonts and colours

QMenu* TQsoEntryForm::MenuFor(QWidget* component) {
  // A right click on no child (a null component) targets the window itself. MenuFor must run
  // before the menu's actions, which all act on popupTarget_.
  popupTarget_ = component ? component : this;
  bool settable = false;
  for (int i = 0; i < int(edits_.size()); ++i)
    if (popupTarget_ == edits_[size_t(i)]) settable = entry_.Field(i).tag > 100;
  for (QLabel* l : fixedCaptions_)
    if (popupTarget_ == l) settable = true;
  setLogFieldAction_->setEnabled(settable);
  return menu_;
}

void TQsoEntryForm::SetLogField() {
  QWidget* target = popupTarget_;
  for (QLabel* l : fixedCaptions_) {
    if (target != l) continue;
    // A fixed caption only gets a new text; it has no field binding.
    TSetFieldsDialog dialog(l->text(), this);
    Translate(&dialog);
    if (dialog.exec() != QDialog::Accepted) return;
    l->setText(dialog.Caption());
    entryLooks_.SetCaption(l->objectName(), dialog.Caption());
    SaveLooks();
    return;
  }
  for (int i = 0; i < int(edits_.size()); ++i) {
    if (target != edits_[size_t(i)] || entry_.Field(i).tag <= 100) continue;
    const TEntryField& f = entry_.Field(i);
    // The dialog offers the fields not yet bound elsewhere, with the current binding, caption and
    // tab settings preselected.
    TSetFieldsDialog dialog(entry_.FreeFields(i), LogFieldName(f.tag), f.caption, f.tabOrder, f.tabStop, this);
    Translate(&dialog);
    if (dialog.exec() != QDialog::Accepted) return;
    // The field is rebound before its tab order is set. ApplyOptions then re-sorts and relabels
    // the edits with the new caption and maximum length.
    entry_.Bind(i, LogFieldNumber(dialog.Field()), dialog.Caption());
    entry_.SetTabOrder(i, dialog.TabOrder(), dialog.TabStop());
    ApplyOptions();
    if (view_) entry_.WriteLayout(*view_);
    entry_.CheckDupes();
    return;
  }
}

// Gathers every component that can carry its own font or colour: the window, both panels, every
// named label (fixed captions, field captions, displays and the four status panels) and every
// edit.
QList<QWidget*> TQsoEntryForm::LookComponents() const {
  QList<QWidget*> out{const_cast<TQsoEntryForm*>(this), infoPanel_, bottomPanel_};
  for (QLabel* l : findChildren<QLabel*>())
    if (!l->objectName().isEmpty()) out << l;
  for (QLineEdit* e : edits_) out << e;
  return out;
}

QColor TQsoEntryForm::CustomColor(const QWidget* component) const {
  const auto c = entryLooks_.Color(component->objectName());
  return c ? ToQColor(*c) : QColor();
}

void TQsoEntryForm::ApplyLook(QWidget* w) {
  if (const auto font = entryLooks_.Font(w->objectName())) {
    const QFont f = ToQFont(*font);
    w->setFont(f);
    // The call edit's font is remembered separately, because RefreshDisplays re-fonts that edit
    // from the status look at this size.
    if (w == edits_[TQsoEntry::kCall]) callFont_ = f;
  }
  const QColor c = CustomColor(w);
  // The window and info panel get their colour in RefreshDisplays instead, where edit mode takes
  // precedence.
  if (!c.isValid() || w == this || w == infoPanel_) return;  // the window's colours follow edit mode
  QPalette p = w->palette();
  // Edits are coloured through their Base role; other widgets through Window, which only shows
  // once auto-fill is on.
  if (qobject_cast<QLineEdit*>(w)) {
    p.setColor(QPalette::Base, c);
  } else {
    p.setColor(QPalette::Window, c);
    w->setAutoFillBackground(true);
  }
  w->setPalette(p);
}

void TQsoEntryForm::SaveLooks() {
  if (view_) entryLooks_.Write(*view_);
  // Positions and heights follow the new fonts.
  for (QWidget* w : LookComponents()) w->updateGeometry();
  if (layout()) layout()->activate();
  RefreshDisplays();
}

void TQsoEntryForm::ChangeFont(bool allComponents) {
  // popupTarget_ is reset to null when its widget is deleted, and then the window is the target.
  QWidget* target = popupTarget_ ? popupTarget_.data() : this;
  const std::optional<QFont> chosen = ChooseFont ? ChooseFont(target->font()) : std::nullopt;
  if (!chosen) return;
  const QList<QWidget*> targets = allComponents ? LookComponents() : QList<QWidget*>{target};
  for (QWidget* w : targets) {
    const auto old = entryLooks_.Font(w->objectName());
    // A font change keeps the font colour already stored for the component, or the default window
    // text colour when none is stored.
    entryLooks_.SetFont(w->objectName(), FromQFont(*chosen, old ? old->color : tvcolor::clWindowText));
    ApplyLook(w);
  }
  SaveLooks();
}

void TQsoEntryForm::ChangeColor() {
  QWidget* target = popupTarget_ ? popupTarget_.data() : this;
  // Offers the colour the component shows now, from the same palette role ApplyLook sets for that
  // kind of widget.
  const QColor current = qobject_cast<QLineEdit*>(target) ? target->palette().color(QPalette::Base)
                                                          : target->palette().color(QPalette::Window);
  const QColor chosen = ChooseColor ? ChooseColor(current) : QColor();
  // An invalid colour means the dialog was cancelled, and nothing is stored.
  if (!chosen.isValid()) return;
  entryLooks_.SetColor(target->objectName(), FromQColor(chosen));
  ApplyLook(target);
  SaveLooks();
}

QString TQsoEntryForm::Caption() const { return TranslateMessage(entry_.Caption()); }

QLabel* TQsoEntryForm::InfoLabel(const QString& name) const { return findChild<QLabel*>(name); }

// Adds to the top layout in a fixed order: the frequency row is item 0 and the field grid is item
// 1, which ApplyOptions looks up by position. Inserting anything before the grid would break it.
void TQsoEntryForm::BuildLayout() {
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(4, 4, 4, 4);
  top->setSpacing(3);
  const auto label = [this](const char* name, const QString& text = QString()) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QLatin1String(name));
    return l;
  };

  // Frequency, mode and band.
  auto* freqRow = new QHBoxLayout;
  freqLabel_ = label("FreqLabel");
  modeLabel_ = label("ModeLabel");
  bandLabel_ = label("BandLabel");
  QFont big = freqLabel_->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.3);
  for (QLabel* l : {freqLabel_, modeLabel_, bandLabel_}) {
    l->setFont(big);
    // Clicks on these three labels open the band and mode selection through eventFilter.
    l->installEventFilter(this);
  }
  // The fixed captions; the operator may rename them ("Set log field").
  fixedCaptions_ = {label("FreqCaptionLabel", QStringLiteral("Freq:")), label("ModeCaptionLabel", QStringLiteral("Mode:")),
                    label("BandCaptionLabel", QStringLiteral("Band:"))};
  freqRow->addWidget(fixedCaptions_[0]);
  freqRow->addWidget(freqLabel_);
  freqRow->addSpacing(12);
  freqRow->addWidget(fixedCaptions_[1]);
  freqRow->addWidget(modeLabel_);
  freqRow->addSpacing(12);
  freqRow->addWidget(fixedCaptions_[2]);
  freqRow->addWidget(bandLabel_);
  freqRow->addStretch();
  saveButton_ = new QPushButton(QStringLiteral("Save"), this);
  saveButton_->setObjectName(QStringLiteral("SaveButton"));
  saveButton_->setToolTip(QStringLiteral("Save QSO"));
  // Without focus, clicking Save leaves the focus in the field being typed, so that field does not
  // get a FieldLeft first.
  saveButton_->setFocusPolicy(Qt::NoFocus);
  connect(saveButton_, &QPushButton::clicked, this, [this] { entry_.SaveCommand(); });
  freqRow->addWidget(saveButton_);
  top->addLayout(freqRow);

  // The field edits: caption above edit, in rows.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(1);
  // Field index i is also the index into edits_ and captions_; both vectors stay parallel to the
  // entry's fields.
  for (int i = 0; i < entry_.FieldCount(); ++i) {
    const TEntryField& f = entry_.Field(i);
    auto* caption = new QLabel(f.caption, this);
    caption->setObjectName(f.component + QStringLiteral("Label"));
    auto* edit = new QLineEdit(this);
    edit->setObjectName(f.component);
    edit->installEventFilter(this);
    // The window's popup menu, with the edit as its component, instead of the edit's own.
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    // The entry may normalise what was typed. A different result is written back under
    // refreshing_, so this handler does not run for it, and the caret is clamped: with the caret
    // at 5 and "abcde" shown as "ABC", it moves to 3.
    connect(edit, &QLineEdit::textChanged, this, [this, i, edit](const QString& text) {
      if (refreshing_) return;
      const QString shown = entry_.SetText(i, text);
      if (shown != text) {
        const int caret = edit->cursorPosition();
        refreshing_ = true;
        edit->setText(shown);
        edit->setCursorPosition(qMin(caret, int(shown.size())));
        refreshing_ = false;
      }
      edit->setToolTip(entry_.FieldHint(i));
    });
    edits_.push_back(edit);
    captions_.push_back(caption);
  }
  // The if with an initialiser only scopes the copied font; its condition is always true.
  if (QFont f = edits_[0]->font(); true) {
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    edits_[TQsoEntry::kCall]->setFont(f);
    edits_[TQsoEntry::kNextCall]->setFont(f);
    callFont_ = f;
  }
  top->addLayout(grid);

  callList_ = new QListWidget(this);
  callList_->setObjectName(QStringLiteral("CallsDBList"));
  callList_->setMaximumHeight(90);
  // Stays hidden until CallListChanged reports the list open.
  callList_->hide();
  callList_->installEventFilter(this);
  connect(callList_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { entry_.TakeFromCallList(item->text()); });
  // Both a click and activation (Enter or a double click) take the call, so a double click hands
  // it over twice.
  connect(callList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { entry_.TakeFromCallList(item->text()); });
  top->addWidget(callList_);

  // The information panel.
  infoPanel_ = new QWidget(this);
  infoPanel_->setObjectName(QStringLiteral("InfoPanel"));
  infoPanel_->setAutoFillBackground(true);
  auto* info = new QGridLayout(infoPanel_);
  info->setContentsMargins(2, 2, 2, 2);
  countryLabel_ = label("CountryLabel");
  azDistLabel_ = label("AzDistLabel");
  latLonLabel_ = label("LatLonLabel");
  zonesLabel_ = label("WAZITULabel");
  sunLabel_ = label("SunetSunRiseLabel");
  QFont bold = countryLabel_->font();
  bold.setBold(true);
  countryLabel_->setFont(bold);
  info->addWidget(countryLabel_, 0, 0, 1, 2);
  info->addWidget(azDistLabel_, 1, 0);
  info->addWidget(latLonLabel_, 1, 1);
  info->addWidget(zonesLabel_, 2, 0);
  info->addWidget(sunLabel_, 2, 1);
  top->addWidget(infoPanel_);

  // The status bar: main prefix, heading (a click turns the rotor), position, sun.
  bottomPanel_ = new QWidget(this);
  bottomPanel_->setObjectName(QStringLiteral("BottomPanel"));
  auto* bottom = new QHBoxLayout(bottomPanel_);
  bottom->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 4; ++i) {
    panels_[size_t(i)] = new QLabel(bottomPanel_);
    panels_[size_t(i)]->setObjectName(QStringLiteral("BottomPanel%1").arg(i));
    panels_[size_t(i)]->setFrameShape(QFrame::StyledPanel);
    panels_[size_t(i)]->setAutoFillBackground(true);
    // The first panel gets stretch 1 and the other three stretch 2, so the prefix panel takes a
    // seventh of the width.
    bottom->addWidget(panels_[size_t(i)], i == 0 ? 1 : 2);
  }
  panels_[1]->installEventFilter(this);
  panels_[1]->setContextMenuPolicy(Qt::PreventContextMenu);  // its right button turns the rotor
  panels_[1]->setToolTip(QStringLiteral("Left button: short path, right button: long path"));
  top->addWidget(bottomPanel_);
  top->addStretch();
}

// Runs after every option or binding change and rebuilds the field grid from the current
// visibility and tab order.
void TQsoEntryForm::ApplyOptions() {
  // The edits stand in rows of five, caption above edit, in tab order.
  auto* grid = qobject_cast<QGridLayout*>(layout()->itemAt(1)->layout());
  std::vector<int> order;
  for (int i = 0; i < entry_.FieldCount(); ++i) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
    // Fields up to kNextCall sort by their index minus 2; the others sort by their tab order.
    // stable_sort keeps field order among equal keys.
    const auto key = [this](int i) { return i <= TQsoEntry::kNextCall ? -2 + i : entry_.Field(i).tabOrder; };
    return key(a) < key(b);
  });
  int slot = 0;
  QWidget* previous = nullptr;
  for (int i : order) {
    const bool shown = entry_.FieldVisible(i);
    // Every edit is taken out of the grid first; hidden ones are not added back, so they take no
    // slot.
    grid->removeWidget(captions_[size_t(i)]);
    grid->removeWidget(edits_[size_t(i)]);
    captions_[size_t(i)]->setVisible(shown);
    edits_[size_t(i)]->setVisible(shown);
    captions_[size_t(i)]->setText(TranslateMessage(entry_.Field(i).caption));
    // The bound field's length (it changes when the edit is re-bound).
    const int maxLength = entry_.Behaviour(i).maxLength;
    // 32767 is QLineEdit's own default maximum, used when the bound field gives no length.
    edits_[size_t(i)]->setMaxLength(maxLength > 0 ? maxLength : 32767);
    if (!shown) continue;
    // Each slot takes two grid rows, caption over edit, and five columns. Slot 7 puts its caption
    // at row 2, column 2 and its edit at row 3.
    const int row = (slot / 5) * 2, col = slot % 5;
    grid->addWidget(captions_[size_t(i)], row, col);
    grid->addWidget(edits_[size_t(i)], row + 1, col);
    // The call and next-call edits (indexes up to kNextCall) always take Tab focus; other edits
    // take it only when their tab stop is set, otherwise only a click.
    edits_[size_t(i)]->setFocusPolicy(i <= TQsoEntry::kNextCall || entry_.Field(i).tabStop ? Qt::StrongFocus
                                                                                              : Qt::ClickFocus);
    // The focus chain follows the visual order, which NextIndex walks.
    if (previous) setTabOrder(previous, edits_[size_t(i)]);
    previous = edits_[size_t(i)];
    ++slot;
  }
  infoPanel_->setVisible(!entry_.Options.moreFields2);
  bottomPanel_->setVisible(entry_.Options.bottomPanel);
  if (QWidget* w = window(); w && w != this) {
    const bool onTop = entry_.Options.onTop;
    // setWindowFlag hides a shown window, so the flag is only touched when it differs, and a
    // visible window is shown again.
    if (bool(w->windowFlags() & Qt::WindowStaysOnTopHint) != onTop) {
      const bool visible = w->isVisible();
      w->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
      if (visible) w->show();
    }
  }
  RefreshFields();
  RefreshDisplays();
}

void TQsoEntryForm::RefreshFields() {
  // Holding refreshing_ keeps the textChanged handler from sending these texts back into the
  // entry.
  refreshing_ = true;
  for (int i = 0; i < entry_.FieldCount(); ++i) {
    QLineEdit* e = edits_[size_t(i)];
    const QString& text = entry_.Field(i).text;
    if (e->text() != text) {
      // A caret at the end stays at the end of the new text; otherwise it keeps its position,
      // clamped to the new length. The tooltip is renewed only when the text changed.
      const bool atEnd = e->cursorPosition() == e->text().size();
      const int caret = e->cursorPosition();
      e->setText(text);
      e->setCursorPosition(atEnd ? int(text.size()) : qMin(caret, int(text.size())));
      e->setToolTip(entry_.FieldHint(i));
    }
  }
  refreshing_ = false;
}

void TQsoEntryForm::RefreshDisplays() {
  // Sky blue while records are edited, silver (or the operator's colour) otherwise.
  QPalette window = palette();
  const QColor own = CustomColor(this), info = CustomColor(infoPanel_);
  // Window colour by priority: edit mode, then the window's own colour, then silver. The info
  // panel first tries its own colour, then the window's.
  window.setColor(QPalette::Window, entry_.EditMode() ? kSkyBlue : own.isValid() ? own : kSilver);
  setPalette(window);
  window.setColor(QPalette::Window, entry_.EditMode() ? kSkyBlue : info.isValid() ? info : own.isValid() ? own : kSilver);
  infoPanel_->setPalette(window);
  freqLabel_->setText(TranslateMessage(entry_.FreqText()));
  modeLabel_->setText(entry_.ModeText());
  bandLabel_->setText(entry_.BandText());
  const TStationTexts& s = entry_.Station();
  countryLabel_->setText(s.country);
  azDistLabel_->setText(s.azDist);
  latLonLabel_->setText(s.latLon);
  zonesLabel_->setText(s.zones);
  sunLabel_->setText(TranslateMessage(s.sun));
  for (int i = 0; i < 4; ++i) panels_[size_t(i)]->setText(s.panels[size_t(i)]);
  // The heading panel is green while the rotor link is up.
  QPalette headingPalette = panels_[1]->palette();
  const QColor headingColor = CustomColor(panels_[1]);
  // The heading panel is green while the rotor hook reports a link, otherwise its own colour or
  // the window's current colour.
  headingPalette.setColor(QPalette::Window, entry_.Hooks.rotorConnected && entry_.Hooks.rotorConnected() ? QColor(Qt::green)
                                            : headingColor.isValid() ? headingColor
                                                                     : palette().color(QPalette::Window));
  panels_[1]->setPalette(headingPalette);

  // The call edit in the look of its status.
  QLineEdit* call = edits_[TQsoEntry::kCall];
  const bool empty = entry_.Field(TQsoEntry::kCall).text.trimmed().isEmpty();
  const TStatusPaint paint = PaintStatus(empty ? wsNone : entry_.Status(), looks_, callFont_);
  // Starts from the next-call edit's palette. Base and Text are then reset to the custom or
  // application defaults, so an earlier status colour never lingers.
  QPalette p = edits_[TQsoEntry::kNextCall]->palette();
  const QColor callColor = CustomColor(call);
  p.setColor(QPalette::Base, callColor.isValid() ? callColor : QApplication::palette(call).color(QPalette::Base));
  p.setColor(QPalette::Text, QApplication::palette(call).color(QPalette::Text));
  // An empty call keeps the plain colours; the status look applies only once a call is typed.
  if (!empty && paint.background.isValid()) p.setColor(QPalette::Base, paint.background);
  if (!empty && paint.text.isValid()) p.setColor(QPalette::Text, paint.text);
  call->setPalette(p);
  // The status look's face and style at the call edit's own size.
  QFont font = paint.font;
  // The status look sets face and style, but size comes from the call font, and a bold call font
  // stays bold.
  font.setPointSizeF(callFont_.pointSizeF());
  if (callFont_.bold()) font.setBold(true);
  call->setFont(font);

  emit CaptionChanged(Caption());
}

// Follows the focus chain for at most FieldCount steps and returns the first visible edit found.
// If none is found, it returns from, which leaves the focus where it was.
int TQsoEntryForm::NextIndex(int from, int step) const {
  QWidget* w = edits_[size_t(from)];
  for (int n = 0; n < entry_.FieldCount(); ++n) {
    w = step > 0 ? w->nextInFocusChain() : w->previousInFocusChain();
    for (int i = 0; i < entry_.FieldCount(); ++i)
      if (w == edits_[size_t(i)] && edits_[size_t(i)]->isVisible()) return i;
  }
  return from;
}

void TQsoEntryForm::FocusField(int index) {
  QLineEdit* e = edits_[size_t(index)];
  // A hidden edit is not focused, so the focus stays where it was.
  if (!e->isVisible()) return;
  e->setFocus();
  // Per field: either everything is selected on entering, or the caret goes to the end with
  // nothing selected.
  if (entry_.Behaviour(index).selectOnEntry) {
    e->selectAll();
  } else {
    e->deselect();
    e->end(false);
  }
}

void TQsoEntryForm::Perform(const std::vector<TEntryAction>& actions, int from) {
  for (TEntryAction a : actions) {
    switch (a) {
      case TEntryAction::NextField: FocusField(NextIndex(from, 1)); break;
      case TEntryAction::PreviousField: FocusField(NextIndex(from, -1)); break;
      case TEntryAction::FocusCall: FocusField(TQsoEntry::kCall); break;
      case TEntryAction::FocusNextCall: FocusField(TQsoEntry::kNextCall); break;
      // The call list takes focus only when it has entries; its first row becomes current.
      case TEntryAction::FocusCallList:
        if (callList_->count() > 0) {
          callList_->setFocus();
          callList_->setCurrentRow(0);
        }
        break;
      case TEntryAction::CloseWindow: emit CloseWanted(); break;
      case TEntryAction::FocusCallsQueue: emit CallsQueueWanted(); break;
      case TEntryAction::SendSpotDialog: emit SendSpotWanted(); break;
      case TEntryAction::SendCwDialog: emit SendCwWanted(); break;
      // ToMainWindow is handled by the caller before Perform; any other unlisted action does
      // nothing here.
      default: break;
    }
  }
}

bool TQsoEntryForm::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == freqLabel_ || watched == modeLabel_ || watched == bandLabel_) &&
      event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    emit SelectBandModeWanted();
    return true;
  }
  if (watched == panels_[1] && event->type() == QEvent::MouseButtonPress) {
    // A click on the heading turns the rotor: left short path, right long path.
    const auto* m = static_cast<QMouseEvent*>(event);
    const TStationTexts& s = entry_.Station();
    // Every press on the heading panel is consumed. The rotor turns only when a heading is known
    // and the link is up: a right press uses the long path, any other button the short path.
    if (s.hasHeading && entry_.Hooks.turnRotor && entry_.Hooks.rotorConnected && entry_.Hooks.rotorConnected())
      entry_.Hooks.turnRotor(m->button() == Qt::RightButton ? s.longPath : s.shortPath);
    return true;
  }
  if (watched == callList_ && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    QListWidgetItem* item = callList_->currentItem();
    if (k->key() == Qt::Key_Escape) {
      entry_.CloseCallList();
      FocusField(TQsoEntry::kCall);
      return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && item) {
      entry_.TakeFromCallList(item->text());
      return true;
    }
    // Other keys pass the current item's text to the entry and still reach the list; Up and Down
    // only move through it.
    if (item && k->key() != Qt::Key_Up && k->key() != Qt::Key_Down) entry_.CallListKey(item->text());
    return false;
  }
  for (int i = 0; i < int(edits_.size()); ++i) {
    if (watched != edits_[size_t(i)]) continue;
    // Focus changes are reported to the entry and not consumed; they fall through to the KeyPress
    // test, which returns false.
    if (event->type() == QEvent::FocusIn) entry_.FieldEntered(i);
    if (event->type() == QEvent::FocusOut) entry_.FieldLeft(i);
    if (event->type() == QEvent::MouseButtonDblClick) {
      if (auto list = entry_.ChoiceList(i)) {
        // State, county and contest name: chosen from their list.
        TChoiceListDialog dialog(*list, this);
        Translate(&dialog);
        // An empty choice or Cancel leaves the field unchanged. SetText bypasses the edit, so
        // RefreshFields shows the new text.
        if (dialog.exec() == QDialog::Accepted && !dialog.Chosen().isEmpty()) {
          entry_.SetText(i, dialog.Chosen());
          RefreshFields();
        }
        return true;
      }
      // Double clicks on fields without a choice list go to the entry and are not consumed.
      entry_.DoubleClick(i);
    }
    if (event->type() == QEvent::ShortcutOverride && IsEntryOwnKey(EntryKeyOf(*static_cast<QKeyEvent*>(event)))) {
      // The entry's own commands (Ctrl+Q edit mode ...) reach it as a key press instead of
      // starting the main window's program-wide command on the same keys.
      event->accept();
      // Accepting ShortcutOverride makes Qt deliver the key as a KeyPress to the edit instead of
      // firing a shortcut bound to the same keys.
      return true;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    const TEntryKeyResult r = entry_.KeyPress(i, EntryKeyOf(*k));
    // Text the entry wants inserted goes in at the caret, through the edit.
    if (!r.insert.isEmpty()) edits_[size_t(i)]->insert(r.insert);
    for (TEntryAction a : r.actions)
      if (a == TEntryAction::ToMainWindow) emit KeyForMainWindow(k->key(), k->modifiers());
    Perform(r.actions, i);
    // Unconsumed keys go on to the edit's own handling.
    return r.consumed;
  }
  return QWidget::eventFilter(watched, event);
}

void TQsoEntryForm::contextMenuEvent(QContextMenuEvent* event) {
  // Edits have no context menu of their own, so their right clicks land here; childAt then gives
  // the edit, or null for empty space.
  MenuFor(childAt(event->pos()))->popup(event->globalPos());
}

void TQsoEntryForm::mousePressEvent(QMouseEvent* event) {
  // With "Mouse click - clear fields" on, a left click on the window background clears the entry.
  if (event->button() == Qt::LeftButton && entry_.Options.clearOnClick) entry_.ClearFields();
  QWidget::mousePressEvent(event);
}

void TQsoEntryForm::wheelEvent(QWheelEvent* event) {
  const int step = view_ ? view_->ReadInteger(kOwnSection, QStringLiteral("StepFreq"), 100) : 100;
  // One notch is 120 units of angle delta. Two notches up with a step of 100 add 200 to the
  // frequency. A high-resolution delta below 120 rounds to 0 notches and is ignored.
  const int notches = event->angleDelta().y() / 120;
  if (notches != 0 && entry_.Radio.frequency && entry_.Radio.setFrequency) {
    // Formed in 64 bits; the transceiver refuses what it cannot hold.
    entry_.Radio.setFrequency(std::int64_t(entry_.Radio.frequency()) + std::int64_t(notches) * step);
    entry_.RadioChanged();
  }
  event->accept();
}
