#pragma once
// A row of the log table as an ADIF record: what an export writes for each contact.
//
// An export reads some fifty fields of every row. The reader resolves the log's fields
// once and reads every value straight from the row's stored bytes. AppendLine() writes
// the row's ADIF line without a TQSORecord in between: a text that is ASCII (the common
// case) is copied from the row as it is, and only a text with other bytes is decoded from
// the legacy code page. Fill() gives the same values as a TQSORecord, whose line is the
// same. Valid while the log's fields stay (from its open to its close).
#include "exchange/AdifSettings.h"
#include "exchange/QsoRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class TBandModeDataModule;
class TCodePage;
class TCountryList;
class TField;
class TTarnDataset;
struct TTarnField;
class TTarnRecordData;

class TLogRowToAdif {
 public:
  TLogRowToAdif(TTarnDataset& log, const TBandModeDataModule* plan, const TCountryList* countries,
                TTarnDataset* secondaryAreas);
  ~TLogRowToAdif();

  // Fills `r` (reset first) from the log's current row. False when the row's PWR or
  // MyPower is a number outside 0-65535: such a row is not exported.
  bool Fill(TQSORecord& r);
  // Appends the line that AppendAdifRecord() writes for what Fill() gives (without its
  // end) to `out`. False, with nothing appended, for a row that Fill() refuses.
  bool AppendLine(QByteArray& out, const TAdifSettings& settings);

 private:
  // One log field: the field object, and its slot in the stored row when it has one.
  struct TColumn {
    TField* field = nullptr;
    const TTarnField* slot = nullptr;
    bool text = false;  // a text kind whose stored bytes are its text in the code page
  };
  // How one ADIF field is made from the row.
  enum class TMake : std::uint8_t { Text, YesNo, QslRcvd, Number, Date, Time, Freq, Distance, Mode, Dxcc, County, RxPwr, TxPwr, Solar };
  struct TStep {
    TAdifField field;
    TMake make;
    TColumn column;
  };

  // The row's fields into `out` in the order of TAdifField (see TAdifRecordOut).
  template <typename Out>
  bool Emit(Out& out);

  TColumn Column(const char* name) const;
  void ReadText(const TColumn& c, QString* out) const;
  // The text in UTF-8: the stored bytes themselves when they are ASCII, else decoded
  // into `scratch`. Valid until the next call with the same scratch.
  QByteArrayView Utf8Of(const TColumn& c, QByteArray* scratch) const;
  bool ReadBoolean(const TColumn& c) const;
  int ReadInteger(const TColumn& c) const;
  double ReadFloat(const TColumn& c) const;
  // The integer rule of the reader for a log text holding a power (PWR, MyPower).
  std::optional<int> PowerOf(const TColumn& c);
  // The MODE written for the row's mode (a submode goes out as itself, the writer adds its
  // parent); remembered per mode, as a log holds few.
  const QString& AdifMode();
  int Dxcc();

  TTarnDataset& log_;
  const TBandModeDataModule* plan_;
  const TCountryList* countries_;
  TTarnDataset* secondaryAreas_;
  std::shared_ptr<const TCodePage> codePage_;
  bool asciiSame_ = false;  // the code page reads every ASCII byte as itself
  const TTarnRecordData* row_ = nullptr;  // the row being read

  TColumn pwr_, myPower_, mode_, qslr_, qslRequest_, country_, state_, county_, sfi_, aIndex_, kIndex_;
  std::vector<TStep> steps_;  // in the order of TAdifField
  mutable QString decoded_;
  QByteArray utf8_, keyScratch_;
  QString countryText_, stateText_, countyText_;
  std::string key_;
  std::unordered_map<std::string, QString> adifModes_;  // by the mode's UTF-8
  std::unordered_map<std::string, int> dxcc_;           // by the main prefix's UTF-8
};
