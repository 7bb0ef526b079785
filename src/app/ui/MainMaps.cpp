// The map windows, the GPS receiver and the compass window of the main window.
#include "app/ui/MainForm.h"

#include "app/ClusterLink.h"
#include "app/ui/MapToolForms.h"
#include "app/ui/MessagesForm.h"
#include "callsign/CountryList.h"
#include "cluster/SpotMachine.h"
#include "common/Messages.h"
#include "maps/GpsHome.h"
#include "maps/MagneticModel.h"
#include "maps/ui/CompassPanel.h"
#include "maps/ui/GpsSettingForm.h"
#include "maps/ui/MapPanel.h"
#include "maps/ui/ToneAlarm.h"
#include "qso/QsoEntry.h"
#include "settings/LanguageFile.h"
#include "settings/TvIniFile.h"
#include "settings/ui/WidgetTranslator.h"

#include <QAction>
#include <QDateTime>

#include <cmath>

namespace {
const QString kMainSetup = QStringLiteral("MainSetup");
// A stream of bad sentences is reported once; the same error again after this long.
constexpr qint64 kGpsErrorRepeatMs = 60000;

const QStringList& MapBases() {
  static const QStringList kBases = {QStringLiteral("Azimuth"), QStringLiteral("Map"), QStringLiteral("Globe")};
  return kBases;
}
}  // namespace

std::shared_ptr<const TWorldOutlines> TMainForm::WorldOutlines() {
  if (worldOutlines_) return worldOutlines_;
  QString error;
  auto world = LoadWorldOutlines(WorldFilePath(), &error);
  if (!world) {
    ShowMessage(error, QStringLiteral("Error!"));
    return nullptr;
  }
  worldOutlines_ = std::make_shared<const TWorldOutlines>(std::move(*world));
  return worldOutlines_;
}

void TMainForm::RegisterMapToolForms() {
  const TMapKind kinds[] = {TMapKind::Azimuth, TMapKind::World, TMapKind::Globe};
  for (int i = 0; i < 3; ++i) {
    const QString base = MapBases()[i];
    const TMapKind kind = kinds[i];
    RegisterToolForm(base, [this, base, kind](TTvIniFile* view, QWidget* owner) -> TToolForm* {
      auto outlines = WorldOutlines();
      if (!outlines) return nullptr;
      auto* form = new TMapToolForm(base, kind, outlines, view, owner);
      TMapPanel* panel = form->Panel();
      panel->SetSunZone(QDateTime::currentDateTime().offsetFromUtc() / 3600);
      if (context_) {
        if (const auto& home = context_->HomePosition()) {
          panel->SetHome(home->latitude, home->longitude);
          // The globe opens looking straight down on home.
          if (kind == TMapKind::Globe) panel->SetViewAngles(home->latitude, home->longitude);
        }
        std::vector<TMapMark> prefixes;
        for (const TCountryData& c : context_->Countries()->Countries())
          prefixes.push_back({c.MainPrefix, c.Latitude, c.Longitude});
        panel->SetPrefixes(std::move(prefixes));
        // The target: the call in the QSO entry when the window opens.
        const QString call = context_->Entry().Field(TQsoEntry::kCall).text.trimmed();
        const TCountryData country = call.isEmpty() ? TCountryData{} : context_->Countries()->FindCountry(call);
        if (country.IsFound()) panel->SetTarget(call, country.Latitude, country.Longitude);
        else panel->SetTarget(QString(), 0, 0);
      }
      panel->SetSelected(selectedOnMaps_);
      connect(form->ShowSpotsAction(), &QAction::toggled, this, [this] { ShowSpotsOnMaps(); });
      if (cluster_) connect(&cluster_->Machine(), &TSpotMachine::SpotsChanged, form, [this] { ShowSpotsOnMaps(); });
      return form;
    });
  }
  RegisterToolForm(QStringLiteral("Compas"), [](TTvIniFile* view, QWidget* owner) -> TToolForm* {
    return new TCompasForm(view, owner);
  });
}

void TMainForm::WireMaps() {
  if (!context_) return;
  context_->Entry().Hooks.showOnMaps = [this](const QString& call, double lat, double lon) {
    ShowOnMaps(call, lat, lon);
  };
  connect(context_.get(), &TLogContext::HomePositionChanged, this, &TMainForm::FollowHomeOnMaps);
}

void TMainForm::ShowOnMaps(const QString& call, double latitude, double longitude) {
  for (const QString& base : MapBases())
    if (auto* form = qobject_cast<TMapToolForm*>(ToolWindow(base))) form->Panel()->SetTarget(call, latitude, longitude);
}

void TMainForm::ShowSelectedOnMaps(const std::vector<TMapMark>& marks) {
  selectedOnMaps_ = marks;
  for (const QString& base : MapBases())
    if (auto* form = qobject_cast<TMapToolForm*>(ToolWindow(base))) form->Panel()->SetSelected(marks);
}

void TMainForm::ShowSpotsOnMaps() {
  std::vector<TMapMark> spots;
  bool built = false;
  for (const QString& base : MapBases()) {
    auto* form = qobject_cast<TMapToolForm*>(ToolWindow(base));
    if (!form) continue;
    if (!form->ShowSpotsAction()->isChecked()) {
      if (!form->Panel()->Scene().spots.empty()) form->Panel()->SetSpots({});
      continue;
    }
    if (!built && cluster_ && context_) {
      for (const TSpotRow& row : cluster_->BandMapRows()) {
        const TCountryData c = context_->Countries()->FindCountry(row.DXCall);
        if (c.IsFound()) spots.push_back({row.DXCall, c.Latitude, c.Longitude});
      }
      built = true;
    }
    form->Panel()->SetSpots(spots);
  }
}

void TMainForm::MarkSpotsOnOpenMaps() {
  for (const QString& base : MapBases())
    if (auto* form = qobject_cast<TMapToolForm*>(ToolWindow(base))) form->ShowSpotsAction()->setChecked(true);
  ShowSpotsOnMaps();
}

void TMainForm::FollowHomeOnMaps() {
  if (!context_ || !context_->HomePosition()) return;
  const THomePosition& home = *context_->HomePosition();
  for (const QString& base : MapBases())
    if (auto* form = qobject_cast<TMapToolForm*>(ToolWindow(base))) form->Panel()->SetHome(home.latitude, home.longitude);
}

// ---- GPS

void TMainForm::GpsSetup() {
  TTvIniFile ini(GpsSettingsPath());
  TGPSSettingForm dialog(ReadGpsSettings(ini), this);
  if (auto language = CurrentLanguage()) TranslateWidgetTree(&dialog, *language);
  if (dialog.exec() != QDialog::Accepted) return;
  WriteGpsSettings(ini, dialog.Settings());
  ini.Flush();
}

void TMainForm::StartStopGps() {
  auto* item = findChild<QAction*>(QStringLiteral("StartGPSMenu"));
  const bool running = item && item->property("gpsStarted").toBool();
  if (running) {
    StopGps();
    return;
  }
  if (item) {
    item->setProperty("gpsStarted", true);
    item->setText(QStringLiteral("Stop GPS"));
  }
  if (!gps_) {
    gps_ = std::make_unique<TGPS>();
    connect(gps_.get(), &TGPS::ValidFix, this, &TMainForm::GpsValidFix);
    connect(gps_.get(), &TGPS::ErrorOccurred, this, &TMainForm::GpsError);
    connect(gps_.get(), &TGPS::ConnectionLost, this, &TMainForm::GpsConnectionLost);
    connect(gps_.get(), &TGPS::FixLost, this, [this] {
      if (!alarm_) alarm_ = new TToneAlarm(this);
      alarm_->Play(TToneAlarm::FixLossTones());
    });
  }
  lastGpsError_.clear();
  const TTvIniFile ini(GpsSettingsPath(), false);
  if (!gps_->Open(ReadGpsSettings(ini))) ShowMessage(QStringLiteral("GPS: Error open COM port!"), QStringLiteral("Error"));
}

void TMainForm::StopGps() {
  if (auto* item = findChild<QAction*>(QStringLiteral("StartGPSMenu"))) {
    item->setProperty("gpsStarted", false);
    item->setText(QStringLiteral("Start GPS"));
  }
  if (gps_) {
    gps_->Close();
    gps_.reset();
  }
}

void TMainForm::GpsValidFix() {
  if (!gps_ || !context_) return;
  const TGpsData& fix = gps_->Data();
  const auto& home = context_->HomePosition();
  QString locator = home ? home->locator : PositionToLocator(fix.latitude, fix.longitude);
  if (const auto moved = HomeFromFix(fix.latitude, fix.longitude, home ? home->latitude : 1000.0,
                                     home ? home->longitude : 1000.0)) {
    context_->SetHomePosition(THomePosition{moved->latitude, moved->longitude, moved->locator});
    locator = moved->locator;
  }
  auto* compass = qobject_cast<TCompasForm*>(ToolWindow(QStringLiteral("Compas")));
  if (!compass) return;
  compass->setWindowTitle(TranslateMessage(QStringLiteral("GPS Connected")));
  compass->Panel()->ShowFix(fix.utc, fix.latitude, fix.longitude, locator, fix.track);
  if (fix.variationSent) {
    compass->Panel()->Dial()->SetVariation(fix.variation);
    return;
  }
  // No variation in the sentence: the magnetic model's for the position.
  static std::optional<TMagneticModel> model;
  static QString modelError;
  if (!model && modelError.isEmpty()) model = TMagneticModel::Load(MagneticModelPath(), &modelError);
  if (!model) {
    compass->Panel()->Dial()->SetVariation(std::nullopt);
    if (messages_) messages_->AddMessage(modelError + QStringLiteral(" Magnetic Variation was not computed"), false);
    return;
  }
  compass->Panel()->Dial()->SetVariation(
      model->Compute(fix.latitude, fix.longitude, 0, DecimalYear(fix.utc.isValid() ? fix.utc : QDateTime::currentDateTimeUtc()))
          .declination);
}

void TMainForm::GpsError(const QString& text) {
  const QString message = QStringLiteral("GPS error:  ") + text;
  if (auto* compass = ToolWindow(QStringLiteral("Compas"))) compass->setWindowTitle(message);
  // One report per kind of error and minute, not one per sentence.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (text == lastGpsError_ && now - lastGpsErrorAt_ < kGpsErrorRepeatMs) return;
  lastGpsError_ = text;
  lastGpsErrorAt_ = now;
  if (messages_)
    messages_->AddMessage(message, mainIni_ && mainIni_->ReadBool(kMainSetup, QStringLiteral("ShowErrorWindow"), true));
  if (!alarm_) alarm_ = new TToneAlarm(this);
  alarm_->Play(TToneAlarm::ErrorTones());
}

void TMainForm::GpsConnectionLost() {
  const QString text = QStringLiteral("No GPS Connection");
  if (auto* compass = ToolWindow(QStringLiteral("Compas"))) compass->setWindowTitle(text);
  ShowMessage(text, QStringLiteral("Error!"));
}
