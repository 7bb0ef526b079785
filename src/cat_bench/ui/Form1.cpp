#include "cat_bench/ui/Form1.h"

#include "radio/ui/SetupRadioForm.h"
#include "settings/LanguageFile.h"
#include "settings/ui/WidgetTranslator.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {
// The setup dialog's view of the bench's engines.
class TTamsikSetupTarget : public TRadioSetupTarget {
 public:
  explicit TTamsikSetupTarget(TTamsikCat& cat) : cat_(cat) {}
  TRigSettings Settings(int rig) const override { return cat_.Settings(rig); }
  void Store(int rig, const TRigSettings& settings) override { cat_.Store(rig, settings); }
  void SetDebug(int rig, bool on) override { cat_.SetDebug(rig, on); }

 private:
  TTamsikCat& cat_;
};

// Controls of the "Get" group show values and take no input, but keep their
// normal look.
void MakeDisplay(QWidget* w) {
  w->setAttribute(Qt::WA_TransparentForMouseEvents);
  w->setFocusPolicy(Qt::NoFocus);
}

QLineEdit* Number(QWidget* parent, const QString& name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  edit->setAlignment(Qt::AlignRight);
  edit->setText(QStringLiteral("0"));
  return edit;
}

QSpinBox* SetSpin(QWidget* parent, const QString& name, int min, int step, int initial) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(min, std::numeric_limits<int>::max());
  spin->setSingleStep(step);
  spin->setValue(initial);
  spin->setAlignment(Qt::AlignRight);
  // A typed number changes the value on Enter or when the field loses focus, never digit
  // by digit: typing 7025000 must not tune the radio to 7 Hz, 70 Hz, ... first. The arrows
  // and the wheel still step the value at once.
  spin->setKeyboardTracking(false);
  return spin;
}

QCheckBox* Box(QWidget* parent, const QString& text, const QString& name) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  return box;
}

// Adds "label  control" rows to a grid, one per row.
void Row(QGridLayout* grid, const QString& label, QWidget* control) {
  const int row = grid->rowCount();
  grid->addWidget(new QLabel(label), row, 0);
  grid->addWidget(control, row, 1);
}
}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Tamsik"));

  auto* setup = new QPushButton(QStringLiteral("Setup Radio"), this);
  setup->setObjectName(QStringLiteral("SetupRadio"));
  auto* start = new QPushButton(QStringLiteral("Start CAT"), this);
  start->setObjectName(QStringLiteral("StartCat"));
  auto* stop = new QPushButton(QStringLiteral("Stop CAT"), this);
  stop->setObjectName(QStringLiteral("StopCat"));
  connect(setup, &QPushButton::clicked, this, &TForm1::SetupRadio);
  connect(start, &QPushButton::clicked, this, &TForm1::StartCat);
  connect(stop, &QPushButton::clicked, this, &TForm1::StopCat);

  auto* get = new QGroupBox(QStringLiteral("Get"), this);
  get->setObjectName(QStringLiteral("GetGroup"));
  BuildGet(get);
  auto* set = new QGroupBox(QStringLiteral("Set"), this);
  set->setObjectName(QStringLiteral("SetGroup"));
  BuildSet(set);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(setup);
  buttons->addWidget(start);
  buttons->addWidget(stop);
  buttons->addStretch();
  auto* groups = new QHBoxLayout;
  groups->addWidget(get);
  groups->addWidget(set);
  // The controls keep their natural size in a page that scrolls when the screen is smaller
  // than the window would be (a small screen, a large scale factor).
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Page"));
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(buttons);
  layout->addLayout(groups);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidget(page);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll_);
  if (auto language = CurrentLanguage()) TranslateWidgetTree(this, *language);
  FitInto(screen() ? screen()->availableGeometry() : QRect());
}

void TForm1::FitInto(const QRect& area) {
  QWidget* page = scroll_->widget();
  page->adjustSize();
  QSize size = page->size();
  // Room for the window frame; where the page is larger, the scroll bars show.
  if (!area.isEmpty()) size = size.boundedTo(area.size() - QSize(kFrameAllowance, kFrameAllowance));
  setMaximumSize(page->size());
  resize(size);
  if (!area.isEmpty() && !area.contains(frameGeometry())) move(area.topLeft());
}

TForm1::~TForm1() = default;

void TForm1::BuildGet(QWidget* group) {
  auto* grid = new QGridLayout(group);
  getFreq_ = Number(group, QStringLiteral("GetFreq"));
  getFreqA_ = Number(group, QStringLiteral("GetFreqA"));
  getFreqB_ = Number(group, QStringLiteral("GetFreqB"));
  getRitOffset_ = Number(group, QStringLiteral("GetRitOffset"));
  getPitch_ = Number(group, QStringLiteral("GetPitch"));
  getMode_ = Number(group, QStringLiteral("GetMode"));
  getMode_->setAlignment(Qt::AlignLeft);
  getMode_->setText(QStringLiteral("???"));
  getVfo_ = new QComboBox(group);
  getVfo_->setObjectName(QStringLiteral("GetVfo"));
  getVfo_->addItems(TamsikVfoItems());
  getVfo_->setCurrentIndex(VFONone);
  MakeDisplay(getVfo_);
  Row(grid, QStringLiteral("Freq"), getFreq_);
  Row(grid, QStringLiteral("FreqA"), getFreqA_);
  Row(grid, QStringLiteral("FreqB"), getFreqB_);
  Row(grid, QStringLiteral("RitOffset"), getRitOffset_);
  Row(grid, QStringLiteral("Pitch"), getPitch_);
  Row(grid, QStringLiteral("Mode"), getMode_);
  Row(grid, QStringLiteral("VFO"), getVfo_);
  getRit0_ = Box(group, QStringLiteral("Rit0"), QStringLiteral("GetRit0"));
  getRit_ = Box(group, QStringLiteral("Rit On"), QStringLiteral("GetRit"));
  getXit_ = Box(group, QStringLiteral("Xit On"), QStringLiteral("GetXit"));
  getSplit_ = Box(group, QStringLiteral("Split On"), QStringLiteral("GetSplit"));
  getTx_ = Box(group, QStringLiteral("Tx"), QStringLiteral("GetTx"));
  for (QCheckBox* b : {getRit0_, getRit_, getXit_, getSplit_, getTx_}) {
    MakeDisplay(b);
    grid->addWidget(b, grid->rowCount(), 0, 1, 2);
  }
  grid->setRowStretch(grid->rowCount(), 1);
}

void TForm1::BuildSet(QWidget* group) {
  auto* grid = new QGridLayout(group);
  auto* freq = SetSpin(group, QStringLiteral("SetFreq"), 0, 1000, 14000000);
  auto* freqA = SetSpin(group, QStringLiteral("SetFreqA"), 0, 1000, 14000000);
  auto* freqB = SetSpin(group, QStringLiteral("SetFreqB"), 0, 1000, 14000000);
  auto* rit = SetSpin(group, QStringLiteral("SetRitOffset"), std::numeric_limits<int>::min(), 1000, 0);
  auto* pitch = SetSpin(group, QStringLiteral("SetPitch"), std::numeric_limits<int>::min(), 100, 0);
  auto* mode = new QComboBox(group);
  mode->setObjectName(QStringLiteral("SetMode"));
  mode->addItems(TamsikModeItems());
  auto* vfo = new QComboBox(group);
  vfo->setObjectName(QStringLiteral("SetVfo"));
  vfo->addItems(TamsikVfoItems());
  vfo->setCurrentIndex(VFONone);
  Row(grid, QStringLiteral("Freq"), freq);
  Row(grid, QStringLiteral("FreqA"), freqA);
  Row(grid, QStringLiteral("FreqB"), freqB);
  Row(grid, QStringLiteral("RitOffset"), rit);
  Row(grid, QStringLiteral("Pitch"), pitch);
  Row(grid, QStringLiteral("Mode"), mode);
  Row(grid, QStringLiteral("VFO"), vfo);
  setRit0_ = Box(group, QStringLiteral("Rit0"), QStringLiteral("SetRit0"));
  setRit_ = Box(group, QStringLiteral("Rit On"), QStringLiteral("SetRit"));
  setXit_ = Box(group, QStringLiteral("Xit On"), QStringLiteral("SetXit"));
  setSplit_ = Box(group, QStringLiteral("Split On"), QStringLiteral("SetSplit"));
  setTx_ = Box(group, QStringLiteral("Tx"), QStringLiteral("SetTx"));
  for (QCheckBox* b : {setRit0_, setRit_, setXit_, setSplit_, setTx_}) {
    grid->addWidget(b, grid->rowCount(), 0, 1, 2);
    connect(b, &QCheckBox::clicked, this, &TForm1::SendSwitches);
  }
  grid->setRowStretch(grid->rowCount(), 1);

  // Every change is sent at once: a step, a choice, or a typed number once it is complete.
  connect(freq, &QSpinBox::valueChanged, this, [this](int v) {
    if (cat_) cat_->SetFreq(static_cast<uint32_t>(v));
  });
  connect(freqA, &QSpinBox::valueChanged, this, [this](int v) {
    if (cat_) cat_->SetFreqA(static_cast<uint32_t>(v));
  });
  connect(freqB, &QSpinBox::valueChanged, this, [this](int v) {
    if (cat_) cat_->SetFreqB(static_cast<uint32_t>(v));
  });
  connect(rit, &QSpinBox::valueChanged, this, [this](int v) {
    if (cat_) cat_->SetRitOffset(v);
  });
  connect(pitch, &QSpinBox::valueChanged, this, [this](int v) {
    if (cat_) cat_->SetPitch(v);
  });
  connect(mode, &QComboBox::currentTextChanged, this, [this](const QString& name) {
    if (cat_) cat_->SetModeName(name);
  });
  connect(vfo, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (cat_) cat_->SetVfoIndex(index);
  });
}

void TForm1::SendSwitches() {
  if (!cat_) return;
  cat_->SetSwitches(
      {setRit0_->isChecked(), setRit_->isChecked(), setXit_->isChecked(), setSplit_->isChecked(), setTx_->isChecked()});
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!cat_) cat_ = std::make_unique<TTamsikCat>([this](TRig*, int) { RefreshGet(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
  cat_.reset();
  QWidget::closeEvent(event);
}

void TForm1::SetupRadio() {
  if (!cat_) return;
  TTamsikSetupTarget target(*cat_);
  TSetupRadioOptions options;
  options.alwaysStorePage1 = true;
  TSetupRadioForm form(target, options, this);
  if (auto language = CurrentLanguage()) TranslateWidgetTree(&form, *language);
  form.exec();
}

void TForm1::StartCat() {
  if (cat_) cat_->Start();
}

void TForm1::StopCat() {
  if (cat_) cat_->Stop();
}

void TForm1::RefreshGet() {
  if (!cat_) return;
  const TTamsikReading r = cat_->Reading();
  getFreq_->setText(QString::number(r.Freq));
  getFreqA_->setText(QString::number(r.FreqA));
  getFreqB_->setText(QString::number(r.FreqB));
  getRitOffset_->setText(QString::number(r.RitOffset));
  getPitch_->setText(QString::number(r.Pitch));
  getMode_->setText(r.Mode);
  getVfo_->setCurrentIndex(r.Vfo);
  getRit0_->setChecked(r.Rit0);
  getRit_->setChecked(r.Rit);
  getXit_->setChecked(r.Xit);
  getSplit_->setChecked(r.Split);
  getTx_->setChecked(r.Tx);
}
