#pragma once
// A row of the log table as an ADIF record: what an export writes for each contact.
//
// An export reads some fifty fields of every row. The reader resolves the log's fields
// once, finds the current row once per record and decodes text straight from the row's
// stored bytes into the record's own storage, so that a whole log goes out without a
// look-up by name or an allocation per field. Valid while the log's fields stay (from its
// open to its close).
#include "exchange/QsoRecord.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class TBandModeDataModule;
class TCodePage;
class TCountryList;
class TField;
class TTarnDataset;
class TTarnField;
class TTarnRecordData;

class TLogRowToAdif {
 public:
  TLogRowToAdif(TTarnDataset& log, const TBandModeDataModule* plan, const TCountryList* countries,
                TTarnDataset* secondaryAreas);
  ~TLogRowToAdif();

  // Fills `r` (reset first) from the log's current row. False when the row's PWR or
  // MyPower is a number outside 0-65535: such a row is not exported.
  bool Fill(TQSORecord& r);

 private:
  // One log field: the field object, and its slot in the stored row when it has one.
  struct TColumn {
    TField* field = nullptr;
    const TTarnField* slot = nullptr;
  };
  TColumn Column(const char* name) const;
  void ReadText(const TColumn& c, QString* out) const;
  bool ReadBoolean(const TColumn& c) const;
  int ReadInteger(const TColumn& c) const;
  double ReadFloat(const TColumn& c) const;
  // The MODE written for a log mode (a submode goes out as itself, the writer adds its
  // parent); remembered per mode, as a log holds few.
  const QString& AdifModeFor(const QString& mode);
  int DxccOf(const QString& mainPrefix);

  TTarnDataset& log_;
  const TBandModeDataModule* plan_;
  const TCountryList* countries_;
  TTarnDataset* secondaryAreas_;
  std::shared_ptr<const TCodePage> codePage_;
  const TTarnRecordData* row_ = nullptr;  // the row being read

  TColumn pwr_, myPower_, call_, date_, time_, freq_, band_, mode_, qslr_, qslRequest_, country_, county_;
  std::vector<std::pair<TAdifField, TColumn>> texts_, yesNo_, integers_;
  TColumn distance_;
  QString scratch_, modeText_, countryText_, countyText_;
  QHash<QString, QString> adifModes_;
  QHash<QString, int> dxcc_;
};
