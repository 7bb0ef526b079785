#include "radio/ui/RadioSetupForm.h"

#include "radio/ui/RigctldSetupForm.h"
#include "radio/ui/SetupRadioForm.h"
#include "settings/TvIniFile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kCatSetup = QStringLiteral("CATSetup");
}  // namespace

TRadioSetupForm::TRadioSetupForm(TTvIniFile& main, TTvCat& cat, QWidget* parent)
    : QDialog(parent), main_(main), cat_(cat) {
  setObjectName(QStringLiteral("RadioSetupForm"));
  setWindowTitle(QStringLiteral("Radio setup"));
  setWindowFlag(Qt::WindowStaysOnTopHint);

  auto* catBox = new QGroupBox(QStringLiteral("CAT interface"), this);
  catBox->setObjectName(QStringLiteral("CATRadioGroup"));
  catGroup_ = new QButtonGroup(this);
  auto* catLayout = new QVBoxLayout(catBox);
  const char* catNames[] = {"None", "TvCat interface", "OmniRig interface"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(catNames[i]), catBox);
    b->setObjectName(QStringLiteral("CATType%1").arg(i));
    catGroup_->addButton(b, i);
    catLayout->addWidget(b);
  }
  catGroup_->button(2)->setToolTip(QStringLiteral("hamlib's rigctld over TCP"));
  tvCatButton_ = new QPushButton(QStringLiteral("Setup TvCat"), catBox);
  tvCatButton_->setObjectName(QStringLiteral("SetupTvCatButton"));
  rigctldButton_ = new QPushButton(QStringLiteral("OmniRig setup"), catBox);
  rigctldButton_->setObjectName(QStringLiteral("OmniRigSetupButton"));
  rigctldButton_->setToolTip(QStringLiteral("Where rigctld runs, and how the logger starts it"));
  auto* catButtons = new QHBoxLayout;
  catButtons->addWidget(tvCatButton_);
  catButtons->addWidget(rigctldButton_);
  catLayout->addLayout(catButtons);

  auto* radioBox = new QGroupBox(QStringLiteral("Use radio:"), this);
  radioBox->setObjectName(QStringLiteral("NRadioGroup"));
  radioGroup_ = new QButtonGroup(this);
  auto* radioLayout = new QHBoxLayout(radioBox);
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(QStringLiteral("Radio %1").arg(i + 1), radioBox);
    b->setObjectName(QStringLiteral("Radio%1Button").arg(i + 1));
    radioGroup_->addButton(b, i);
    radioLayout->addWidget(b);
  }

  autoCom_ = new QCheckBox(QStringLiteral("Auto COM-ports list"), this);
  autoCom_->setObjectName(QStringLiteral("AutoCOMListCheckBox"));
  autoCom_->setChecked(main_.ReadBool(QStringLiteral("AutoCOMList"), QStringLiteral("AutoCOM"), true));
  connect(autoCom_, &QCheckBox::clicked, this,
          [this](bool on) { main_.WriteBool(QStringLiteral("AutoCOMList"), QStringLiteral("AutoCOM"), on); });

  const int type = main_.ReadInteger(kCatSetup, QStringLiteral("CATType"), 0);
  if (QAbstractButton* b = catGroup_->button(type >= 0 && type <= 2 ? type : 0)) b->setChecked(true);
  radioGroup_->button(main_.ReadInteger(kCatSetup, QStringLiteral("NRadio"), 0) == 1 ? 1 : 0)->setChecked(true);
  connect(catGroup_, &QButtonGroup::idClicked, this, &TRadioSetupForm::UpdateButtons);
  connect(tvCatButton_, &QPushButton::clicked, this, &TRadioSetupForm::SetupTvCat);
  connect(rigctldButton_, &QPushButton::clicked, this, &TRadioSetupForm::SetupRigctld);
  UpdateButtons();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TRadioSetupForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TRadioSetupForm::reject);
  auto* layout = new QVBoxLayout(this);
  layout_ = layout;
  layout->addWidget(catBox);
  layout->addWidget(radioBox);
  layout->addWidget(autoCom_);
  layout->addWidget(buttons);
}

int TRadioSetupForm::CatType() const { return std::max(0, catGroup_->checkedId()); }
int TRadioSetupForm::RadioNumber() const { return radioGroup_->checkedId() == 1 ? 1 : 0; }

void TRadioSetupForm::UpdateButtons() {
  tvCatButton_->setEnabled(CatType() == 1);
  rigctldButton_->setEnabled(CatType() == 2);
}

void TRadioSetupForm::SetupTvCat() {
  TTvCatSetupTarget target(cat_);
  TSetupRadioOptions options;
  options.systemPorts = main_.ReadBool(QStringLiteral("AutoCOMList"), QStringLiteral("AutoCOM"), true);
  TSetupRadioForm form(target, options, this);
  form.exec();
}

void TRadioSetupForm::SetupRigctld() {
  TRigctldSetupForm form(main_, this);
  form.exec();
}

void TRadioSetupForm::AddSection(QWidget* section, std::function<void()> save) {
  layout_->insertWidget(layout_->count() - 1, section);
  if (save) saves_.push_back(std::move(save));
}

void TRadioSetupForm::accept() {
  for (const auto& save : saves_) save();
  main_.WriteInteger(kCatSetup, QStringLiteral("CATType"), CatType());
  main_.WriteInteger(kCatSetup, QStringLiteral("NRadio"), RadioNumber());
  QDialog::accept();
}
