#pragma once
// The logger's link to the DX cluster: the spot machine with its spots' status taken from
// the log context (recomputed whenever the statistics change), the server list and login
// script of the data folder, the solar numbers of WWV lines handed to the context, the web
// cluster source, the sound alert choice, and taking a spot: the radio is tuned through the
// transceiver state and SpotTaken is raised for the QSO entry window to fill itself.
#include "cluster/SpotFilter.h"
#include "cluster/SpotMachine.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QTimer;
class TLogContext;
struct TClusterData;

// One spot handed to the map windows: the call and spotter with their countries' positions
// (degrees, north and east positive).
struct TMapSpot {
  QString call, spotter;
  double latitude = 0, longitude = 0;
  double spotterLatitude = 0, spotterLongitude = 0;
  double khz = 0;
  int status = 0;
};
class TTvIniFile;

class TClusterLink : public QObject {
  Q_OBJECT

 public:
  // `main` holds [MainSetup], [LocalhostSetup], [SpotMachine], [WebCluster] and the spot
  // tables' settings; not owned, may be null (defaults).
  TClusterLink(TLogContext& context, TTvIniFile* main, QObject* parent = nullptr);
  ~TClusterLink() override;

  TSpotMachine& Machine() { return *machine_; }
  TLogContext& Context() { return context_; }
  TTvIniFile* MainSettings() const { return main_; }

  // Re-reads the settings and the two table files of the data folder.
  void ReadSettings();
  // The login script; SetScript hands it to the machine, SaveScript writes it back to the
  // data folder (mode 0600).
  const std::vector<TScriptLine>& Script() const { return script_; }
  void SetScript(std::vector<TScriptLine> script);
  bool SaveScript(QString* error = nullptr);

  // --- the web cluster: [WebCluster] Host (an http or https address) + one of the paths.
  void SetWebPath(const QString& path) { webPath_ = path; }
  QString WebUrl() const;
  // Fetches once now.
  void FetchWeb();
  // Polls every `minutes` (1-60) while on.
  void SetWebPolling(bool on, int minutes);
  bool WebPolling() const;
  // Posts a spot to the web cluster (values percent-encoded); "Can not post!" on failure.
  void PostWebSpot(const QString& dxCall, double khz, const QString& info);

  // --- the spot tables' settings
  double ClusterLifeDays() const;
  double BandMapLifeDays() const;
  double ClusterFreqDelta() const;
  double BandMapFreqDelta() const;
  TSpotFilter& Filter() { return filter_; }
  // The cluster table's rows (with the filter on, only those it accepts); fresh spots that
  // pass the filter are offered to the sound alert (AlertSound).
  std::vector<TSpotRow> ClusterRows(double tolerance);
  std::vector<TSpotRow> BandMapRows();

  // Takes a spot: tunes the radio to `khz` (when there is a transceiver state) and raises
  // SpotTaken with the band-plan mode of the frequency.
  void TakeSpot(const QString& dxCall, const QString& info, double khz);
  // Tunes the radio only (a click on the band map's scale).
  void Tune(double khz);

  // In the contest configuration a taken spot goes to the contest's entry instead (call,
  // kHz); unset in the general log.
  std::function<void(const QString& call, double khz)> contestSpot;
  // The map windows draw the spots handed to them ("Show spots on maps"); unset while
  // there are none.
  std::function<void(const std::vector<TMapSpot>& spots)> showSpotsOnMaps;
  // The cluster table's rows with their countries' positions, to the map windows.
  std::vector<TMapSpot> MapSpots();
  bool ShowSpotsOnMaps();

  // The hint over a spot: country, frequency, spotter and time, headings from the home
  // position, an IOTA reference found in `text`.
  QString SpotHint(const TClusterData& spot, const QString& text) const;
  // "OC-001:Name" for the first IOTA reference in a comment; empty when there is none.
  QString IotaHint(const QString& info) const;
  // "Copy to...": text into the current log row's Via, Name or QTH (other fields are
  // refused), posted at once; false when there is no row or the post failed.
  bool CopyToLogRow(const QString& field, const QString& text, QString* error = nullptr);
  // "Spot from log ": the current log row's call and frequency in kHz; false without a row.
  bool LogRowSpot(QString* call, double* khz) const;
  // Sends "DX <kHz> <call> <info>" to the node (nothing when it is not connected).
  void SendTelnetSpot(const QString& dxCall, double khz, const QString& info);

 signals:
  // A spot was taken: the QSO entry window fills itself from it (TakeSpot of the entry).
  void SpotTaken(const QString& call, const QString& info, quint32 freqHz, const QString& mode);
  // A sound file to play for a spot or a talk message.
  void AlertSound(const QString& file);
  // A line for the messages window.
  void Message(const QString& text);

 private:
  void OnWebResult(bool ok, const QByteArray& body);

  TLogContext& context_;
  TTvIniFile* main_;
  std::unique_ptr<TSpotMachine> machine_;
  TSpotFilter filter_;
  std::vector<TScriptLine> script_;
  QString webPath_;
  QTimer* webTimer_ = nullptr;
};
