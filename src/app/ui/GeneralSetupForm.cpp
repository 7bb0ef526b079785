/*
 * Builds the general setup dialog from the table of setup keys. Each key's page becomes a tab,
 * each page and group a form, and each key a field chosen by its kind. The fields are filled from
 * the main file and the password store and kept in fields_ under their value names. Values reads
 * them back under the same names, and accept passes them to WriteGeneralSetup with the status
 * looks edited on the colour page. The home position fields are checked on every change and tied
 * both ways to a locator field. Band and mode pages, when present, are confirmed or discarded with
 * the dialog.
 */
#include "app/ui/GeneralSetupForm.h"
#include "settings/LanguageFile.h"

#include "callsign/Locator.h"
#include "common/DataFolder.h"
#include "qso/HomePosition.h"
#include "qso/ui/BandModeSetup.h"
#include "settings/ui/QtValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Captions of the statuses, in the order of TStatusKind.
const char* const kStatusCaptions[kStatusKinds] = {
    "Error country/band/mode",       "Not needed",
    "New country",                   "New band/mode for country",
    "New band for country",          "New mode for country",
    "Not cfm band/mode for country", "Not cfm band for country",
    "Not cfm mode for country",
};

// The index is cast straight to the enum, so indexes 0 to kStatusKinds-1 follow TStatusKind's
// order, as the caption table does.
TStatusKind Kind(int status) { return static_cast<TStatusKind>(status); }

// The widest the dialog makes itself to show its page tabs, in pixels.
constexpr int kWidestSetup = 960;

// Properties of an integer field: the value as stored and as first shown.
const char* const kStoredValue = "storedValue";
const char* const kShownValue = "shownValue";

}  // namespace

// Without a store the shared PasswordStore() is used. main is dereferenced at once, so it must not
// be null.
TGeneralSetupForm::TGeneralSetupForm(TTvIniFile* main, QWidget* parent, TPasswordStore* store,
                                     TBandModeDataModule* bandMode)
    : QDialog(parent), main_(main), store_(store ? store : &PasswordStore()) {
  setObjectName(QStringLiteral("GeneralSetupForm"));
  setWindowTitle(QStringLiteral("General setup"));
  auto* tabs = tabs_ = new QTabWidget(this);
  // Keyed by name so keys of the same page and group share one tab and one form wherever they
  // appear in the table; tabs follow the order of each page's first key.
  QMap<QString, QVBoxLayout*> pages;
  QMap<QString, QFormLayout*> forms;  // "<page>|<group>"
  QSet<QString> keyNames;
  const TSetupValues values = ReadGeneralSetup(*main_, *store_);
  for (const TSetupKey& k : GeneralSetupKeys()) {
    const QString page = QString::fromLatin1(k.page), group = QString::fromLatin1(k.group);
    if (!pages.contains(page)) {
      auto* w = new QWidget(tabs);
      pages.insert(page, new QVBoxLayout(w));
      tabs->addTab(w, page);
    }
    // Example: page General with no group gives "General|", and that form goes straight on the
    // page without a group box.
    const QString formName = page + QLatin1Char('|') + group;
    if (!forms.contains(formName)) {
      auto* form = new QFormLayout;
      if (group.isEmpty()) {
        pages[page]->addLayout(form);
      } else {
        auto* box = new QGroupBox(group);
        box->setLayout(form);
        pages[page]->addWidget(box);
      }
      forms.insert(formName, form);
    }
    QFormLayout* form = forms[formName];
    const QString name = SetupValueName(k);
    const QString value = values.value(name);
    QWidget* field = nullptr;
    switch (k.kind) {
      case TSetupKind::Bool: {
        auto* box = new QCheckBox(QString::fromLatin1(k.label));
        // Only the exact text "True" checks the box; any other stored text, empty included, shows
        // it unchecked.
        box->setChecked(value == QLatin1String("True"));
        form->addRow(box);
        field = box;
        break;
      }
      case TSetupKind::Integer: {
        auto* spin = new QSpinBox;
        spin->setRange(k.min, k.max);
        spin->setValue(value.toInt());
        // A stored value outside the range is shown clamped; left alone, it is written back as
        // it was stored, so opening and closing the dialog changes nothing.
        spin->setProperty(kStoredValue, value);
        spin->setProperty(kShownValue, spin->value());
        field = spin;
        break;
      }
      case TSetupKind::Char:
      case TSetupKind::String:
      case TSetupKind::Password:
        // The language is chosen from the .lng files in the program's Language folder, after an
        // empty first entry. A stored name with no file there is added, so it is shown and written
        // back unchanged.
        if (name == QLatin1String("Language/Language")) {
          auto* combo = new QComboBox;
          combo->addItem(QString());
          combo->addItems(QDir(ProgramPath(QStringLiteral("Language"))).entryList({QStringLiteral("*.lng")}, QDir::Files));
          if (combo->findText(value) < 0) combo->addItem(value);
          combo->setCurrentText(value);
          field = combo;
        } else {
          auto* edit = new QLineEdit(value);
          if (k.kind == TSetupKind::Char) edit->setMaxLength(1);
          if (k.kind == TSetupKind::Password) edit->setEchoMode(QLineEdit::Password);
          field = edit;
        }
        break;
    }
    // A key name used by an earlier section ("Call", "Password") is told apart by its section.
    const QString key = QString::fromLatin1(k.key);
    // Example: a second key named Call gives "<section>CallEdit", while the first one keeps
    // "CallEdit".
    field->setObjectName((keyNames.contains(key) ? QString::fromLatin1(k.section) : QString()) + key +
                         QStringLiteral("Edit"));
    keyNames.insert(key);
    // Check boxes carry their own text and were added as a whole row above; every other field gets
    // the label column.
    if (k.kind != TSetupKind::Bool) form->addRow(QString::fromLatin1(k.label), field);
    // fields_ uses the same names as the values, which is how Values, CheckPosition and
    // PositionFromLocator find the fields.
    fields_.insert(name, field);
  }
  // The program has no version check here: its option stays, off and disabled.
  if (auto* check = qobject_cast<QCheckBox*>(fields_.value(QStringLiteral("MainSetup/CheckNewVersion")))) {
    check->setChecked(false);
    check->setEnabled(false);
    check->setToolTip(QStringLiteral("Not available on this platform"));
  }
  // The note goes only on an existing LoTW / eQSL page and sits below its fields; the stretch is
  // added after it.
  if (!store_->KeyringAvailable() && pages.contains(QStringLiteral("LoTW / eQSL"))) {
    auto* note = new QLabel(TranslateMessage(QStringLiteral("No keyring answered: the passwords are kept for this session only.")));
    note->setObjectName(QStringLiteral("KeyringNote"));
    note->setWordWrap(true);
    pages[QStringLiteral("LoTW / eQSL")]->addWidget(note);
  }
  // The groups of a page line their fields up on one label width.
  for (auto page = pages.begin(); page != pages.end(); ++page) {
    // Forms are matched by the "<page>|" prefix including the bar, so a page whose name starts
    // with another page's name does not take that page's labels.
    QList<QWidget*> labels;
    int width = 0;
    for (auto form = forms.begin(); form != forms.end(); ++form) {
      if (!form.key().startsWith(page.key() + QLatin1Char('|'))) continue;
      for (int row = 0; row < form.value()->rowCount(); ++row) {
        if (QLayoutItem* item = form.value()->itemAt(row, QFormLayout::LabelRole); item && item->widget()) {
          labels << item->widget();
          width = qMax(width, item->widget()->sizeHint().width());
        }
      }
    }
    for (QWidget* label : labels) label->setMinimumWidth(width);
    // The stretch after the last group keeps the groups at the top of a tall page.
    page.value()->addStretch(1);
  }
  // The home position is checked as it is typed; OK checks it again.
  positionError_ = new QLabel(this);
  positionError_->setObjectName(QStringLiteral("PositionErrorLabel"));
  positionError_->setStyleSheet(QStringLiteral("color: #b00000"));
  if (forms.contains(QStringLiteral("General|"))) {
    QFormLayout* general = forms[QStringLiteral("General|")];
    auto* hint = new QLabel(TranslateMessage(QStringLiteral("North and east positive: a \"-\" before the degrees for south or west.")));
    hint->setObjectName(QStringLiteral("PositionHintLabel"));
    hint->setWordWrap(true);
    general->addRow(hint);
    // The locator gives the position (the centre of its square) and follows it.
    locator_ = new QLineEdit(this);
    locator_->setObjectName(QStringLiteral("HomeLocatorEdit"));
    // Six characters hold field, square and subsquare.
    locator_->setMaxLength(6);
    general->addRow(TranslateMessage(QStringLiteral("Locator")), locator_);
    connect(locator_, &QLineEdit::textEdited, this, &TGeneralSetupForm::PositionFromLocator);
    general->addRow(positionError_);
  }
  // textChanged rather than textEdited, so positions filled in from the locator are checked too.
  for (const char* key : {"LatitudeGr", "LatitudeMin", "LatitudeSec", "LongitudeGr", "LongitudeMin", "LongitudeSec"})
    if (auto* edit = qobject_cast<QLineEdit*>(fields_.value(QStringLiteral("MainSetup/") + QLatin1String(key))))
      connect(edit, &QLineEdit::textChanged, this, &TGeneralSetupForm::CheckPosition);
  // The first check marks a stored position that is already wrong and fills the locator from a
  // valid one.
  CheckPosition();
  tabs->addTab(BuildStatusPage(), QStringLiteral("Status colors"));
  // Without a band plan there are no band pages, and ShowBandPage returns false.
  if (bandMode) bandModePages_ = new TBandModeSetupPages(bandMode, main_, tabs);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TGeneralSetupForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
  // Wide enough for every page tab; tall enough for the status page.
  resize(qMax(760, tabs->tabBar()->sizeHint().width() + 40), sizeHint().height());
}

// The dialog never shrinks. It grows to the tab bar plus 40 pixels, at most kWidestSetup. Example:
// a 1100-pixel tab bar gives max(width, min(1140, 960)), so 960 unless the dialog is already
// wider.
void TGeneralSetupForm::FitToPages() {
  // Wide enough for every page tab up to a size that fits a small screen; beyond that (long
  // translated captions) the tab bar scrolls.
  tabs_->setUsesScrollButtons(true);
  tabs_->tabBar()->adjustSize();
  resize(std::max(width(), std::min(tabs_->tabBar()->sizeHint().width() + 40, kWidestSetup)), height());
}

QWidget* TGeneralSetupForm::BuildStatusPage() {
  // The looks are read before the rows are built, since each row's check box and sample start from
  // them.
  looks_.Read(*main_, FromQFont(QApplication::font()));
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->setColumnStretch(1, 1);
  for (int i = 0; i < kStatusKinds; ++i) {
    const QString name = QString::fromLatin1(TStatusLooks::KeyName(Kind(i)));
    const QString caption = QString::fromLatin1(kStatusCaptions[i]);
    // The switch sits before the sample, which shows the status's caption in its look.
    auto* use = new QCheckBox;
    use->setObjectName(QStringLiteral("Use%1StatusBox").arg(name));
    use->setAccessibleName(caption);
    use->setToolTip(QStringLiteral("Show \"%1\"").arg(caption));
    use->setChecked(looks_[Kind(i)].use);
    // Row controls change only looks_; nothing is written until accept.
    connect(use, &QCheckBox::toggled, this, [this, i](bool on) { looks_[Kind(i)].use = on; });
    auto* sample = new QLabel(caption);
    sample->setObjectName(QStringLiteral("%1StatusSample").arg(name));
    sample->setAutoFillBackground(true);
    sample->setFrameShape(QFrame::Panel);
    sample->setFrameShadow(QFrame::Sunken);
    sample->setMargin(2);
    samples_[static_cast<size_t>(i)] = sample;
    auto* font = new QPushButton(QStringLiteral("Font..."));
    font->setObjectName(QStringLiteral("%1StatusFontButton").arg(name));
    connect(font, &QPushButton::clicked, this, [this, i] { ChooseFont(i); });
    auto* color = new QPushButton(QStringLiteral("Color..."));
    color->setObjectName(QStringLiteral("%1StatusColorButton").arg(name));
    connect(color, &QPushButton::clicked, this, [this, i] { ChooseColor(i); });
    grid->addWidget(use, i, 0);
    grid->addWidget(sample, i, 1);
    grid->addWidget(font, i, 2);
    grid->addWidget(color, i, 3);
    ShowSample(i);
  }
  // The empty stretching row after the last status keeps the rows at the top.
  grid->setRowStretch(kStatusKinds, 1);
  return page;
}

void TGeneralSetupForm::ShowSample(int status) {
  const TStatusLook& look = looks_[Kind(status)];
  QLabel* sample = samples_[static_cast<size_t>(status)];
  QPalette palette = sample->palette();
  // The text colour is the font colour made readable on the background; an invalid colour leaves
  // that palette entry as it was.
  const QColor background = ToQColor(look.color), text =
      ToQColor(ReadableTextColor(FromQColor(ToQColor(look.font.color)), look.color));
  if (background.isValid()) palette.setColor(QPalette::Window, background);
  if (text.isValid()) palette.setColor(QPalette::WindowText, text);
  sample->setPalette(palette);
  sample->setFont(ToQFont(look.font));
}

void TGeneralSetupForm::ChooseFont(int status) {
  // Opened without a nested event loop; the choice arrives by signal.
  auto* dialog = new QFontDialog(ToQFont(looks_[Kind(status)].font), this);
  dialog->setObjectName(QStringLiteral("StatusFontDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QFontDialog::fontSelected, this, [this, status](const QFont& chosen) {
    TTvFont& font = looks_[Kind(status)].font;
    TTvFont next = FromQFont(chosen, font.color);
    next.charset = font.charset;  // not part of a QFont; kept as stored
    font = next;
    ShowSample(status);
  });
  dialog->open();
}

void TGeneralSetupForm::ChooseColor(int status) {
  QColor current = ToQColor(looks_[Kind(status)].color);
  // A status without a valid colour opens the dialog on white.
  auto* dialog = new QColorDialog(current.isValid() ? current : QColor(Qt::white), this);
  dialog->setObjectName(QStringLiteral("StatusColorDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QColorDialog::colorSelected, this, [this, status](const QColor& chosen) {
    if (!chosen.isValid()) return;
    looks_[Kind(status)].color = FromQColor(chosen);
    ShowSample(status);
  });
  dialog->open();
}

// Spin boxes give back the stored text unless their value was changed. Example: a stored "500"
// with a maximum of 99 is shown as 99; left there it yields "500", and changed to 98 it yields
// "98". Check boxes give "True" or "False", and combo boxes and edits give their text.
TSetupValues TGeneralSetupForm::Values() const {
  TSetupValues values;
  for (auto it = fields_.begin(); it != fields_.end(); ++it) {
    QString v;
    if (auto* box = qobject_cast<QCheckBox*>(*it)) v = box->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    else if (auto* spin = qobject_cast<QSpinBox*>(*it))
      v = spin->value() == spin->property(kShownValue).toInt() ? spin->property(kStoredValue).toString()
                                                                 : QString::number(spin->value());
    else if (auto* combo = qobject_cast<QComboBox*>(*it)) v = combo->currentText();
    else if (auto* edit = qobject_cast<QLineEdit*>(*it)) v = edit->text();
    values.insert(it.key(), v);
  }
  return values;
}

// The label text is what CheckPosition last set, so it is empty when the position is valid.
QString TGeneralSetupForm::PositionError() const { return positionError_ ? positionError_->text() : QString(); }

void TGeneralSetupForm::PositionFromLocator(const QString& text) {
  // Text that does not make a locator changes nothing, so a half-typed locator leaves the degree
  // fields alone.
  const auto at = LocatorToPosition(NormalizeLocator(text));
  if (!at) return;
  // Seconds to a tenth, as a person types them ("46", not "46.0000000000076").
  const auto texts = [](double value, bool isLongitude) {
    TDms d = DmsFromDecimal(value);
    // Seconds round to tenths and are capped at 59.9, so 59.96 gives 59.9 rather than 60.0; 'g'
    // with 4 digits then turns 46.0 into "46".
    d.seconds = std::min(std::round(d.seconds * 10) / 10, 59.9);
    auto t = DmsToText(d, isLongitude);
    if (t) t->seconds = QString::number(d.seconds, 'g', 4);
    return t;
  };
  const auto latText = texts(at->latitude, false), lonText = texts(at->longitude, true);
  if (!latText || !lonText) return;
  const TDmsTexts& lat = *latText;
  const TDmsTexts& lon = *lonText;
  const std::pair<const char*, QString> values[] = {{"LatitudeGr", lat.degrees},  {"LatitudeMin", lat.minutes},
                                                    {"LatitudeSec", lat.seconds}, {"LongitudeGr", lon.degrees},
                                                    {"LongitudeMin", lon.minutes}, {"LongitudeSec", lon.seconds}};
  // Each setText below runs CheckPosition through textChanged; the flag stops it from rewriting
  // the locator from a half-updated set of degree fields.
  fillingFromLocator_ = true;  // the locator as typed stays
  for (const auto& [key, value] : values)
    if (auto* edit = qobject_cast<QLineEdit*>(fields_.value(QStringLiteral("MainSetup/") + QLatin1String(key))))
      edit->setText(value);
  fillingFromLocator_ = false;
}

void TGeneralSetupForm::CheckPosition() {
  // The error is computed from all current field values and shown as given.
  const QString error = HomePositionError(Values());
  positionError_->setText(error);
  // The locator follows a position typed in degrees (not while the locator is being typed).
  if (locator_ && error.isEmpty() && !fillingFromLocator_) {
    // The locator is rebuilt only from an error-free position; unreadable degrees or
    // kWrongCoordinate empty it.
    const TSetupValues v = Values();
    const auto degrees = [&v](const char* d, const char* m, const char* s, double limit) {
      return DegreesFromDms(v.value(QLatin1String(d)), v.value(QLatin1String(m)), v.value(QLatin1String(s)), limit);
    };
    const auto lat = degrees("MainSetup/LatitudeGr", "MainSetup/LatitudeMin", "MainSetup/LatitudeSec", 90);
    const auto lon = degrees("MainSetup/LongitudeGr", "MainSetup/LongitudeMin", "MainSetup/LongitudeSec", 180);
    const QString locator = lat && lon ? PositionToLocator(*lat, *lon) : QString();
    locator_->setText(locator == QLatin1String(kWrongCoordinate) ? QString() : locator);
  }
  // The error text decides the tint: any mention of Latitude tints all three latitude fields,
  // Longitude the longitude ones, and an empty error clears them all.
  const bool latitude = error.contains(QLatin1String("Latitude")), longitude = error.contains(QLatin1String("Longitude"));
  for (const char* key : {"LatitudeGr", "LatitudeMin", "LatitudeSec", "LongitudeGr", "LongitudeMin", "LongitudeSec"}) {
    QWidget* field = fields_.value(QStringLiteral("MainSetup/") + QLatin1String(key));
    const bool wrong = QLatin1String(key).startsWith(QLatin1String("Lat")) ? latitude : longitude;
    if (field) field->setStyleSheet(wrong ? QStringLiteral("background: #ffd8d8") : QString());
  }
}

// Brings the band page to the front; false when the dialog was built without a band plan.
bool TGeneralSetupForm::ShowBandPage() {
  if (!bandModePages_) return false;
  tabs_->setCurrentWidget(bandModePages_->BandPage());
  return true;
}

void TGeneralSetupForm::accept() {
  // A value that fails its check keeps the dialog open with nothing written and the table
  // edits still open.
  if (!WriteGeneralSetup(*main_, Values(), *store_, &looks_)) return;
  if (bandModePages_) bandModePages_->Confirm();
  QDialog::accept();
}

// Cancel and Escape both come here, so table edits are dropped whenever the dialog closes without
// OK.
void TGeneralSetupForm::reject() {
  if (bandModePages_) bandModePages_->Discard();
  QDialog::reject();
}
