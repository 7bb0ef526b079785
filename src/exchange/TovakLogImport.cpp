// Copying the records of a Tovak log file (the current layout or an older one) into the
// open log: the per-file routine of the "Tovak format" import and of the conversion of an
// old log.
#include "common/Messages.h"
#include "common/Numbers.h"
#include "exchange/LogImport.h"
#include "log/DataMod.h"
#include "log/LogSchema.h"
#include "table/TableImage.h"
#include "qso/BandModeData.h"

namespace {

bool IsStatisticCall(const QString& call) {
  return call == QLatin1String("DXCC_Stat") || call == QLatin1String(kOldStatisticCall) ||
         call == QLatin1String(kStatisticCall);
}

// "EU001" -> "EU-001": older logs kept IOTA references without the dash.
QString DashedIota(const QString& iota) {
  static const char* const continents[] = {"EU", "AS", "AF", "SA", "NA", "AN", "OC"};
  if (iota.size() != 5) return iota;
  bool continent = false;
  for (const char* c : continents) continent = continent || iota.startsWith(QLatin1String(c));
  if (!continent) return iota;
  for (int i = 2; i < 5; ++i)
    if (!iota[i].isDigit()) return iota;
  return iota.left(2) + QLatin1Char('-') + iota.mid(2);
}

// A source field's value as a number, whatever kind the old file stored it as.
double NumberOf(const TField& f) {
  if (f.IsNull()) return 0;
  if (IsTextKind(f.DataType())) return LenientStrToFloat(f.AsString().trimmed(), QLatin1Char('.'));
  return f.AsFloat();
}

// The band fields as the log's before-post step completes them, which a copy into the
// suspended log does not run: an empty Band from the frequency, BandType from the band, a
// missing frequency from the band. The rules are the plan's, without its mismatch warning.
void CompleteBandFields(TLogFields& log, const TBandModeDataModule* plan) {
  if (!plan) return;
  TField* band = log("Band");
  TField* freq = log("Freq");
  TField* bandType = log("BandType");
  const TBandFields f = plan->BeforePostBandFields(band->AsString(), freq->IsNull() ? 0 : freq->AsFloat());
  if (band->AsString() != f.band) band->SetAsString(f.band);
  if (freq->IsNull() || freq->AsFloat() != f.freq) freq->SetAsFloat(f.freq);
  if (bandType->IsNull() || bandType->AsFloat() != f.bandType) bandType->SetAsFloat(f.bandType);
}

void CopyValue(const TField& from, TField& to) {
  if (from.IsNull()) {
    to.Clear();
  } else if (from.DataType() == to.DataType()) {
    to.SetValue(from.Value());
  } else if (IsTextKind(to.DataType())) {
    to.SetAsString(from.AsString());
  } else {
    to.SetValue(from.Value());
  }
}

}  // namespace

bool TLogImport::ImportTovakFile(const QString& path, TLogLayout layout, const std::function<bool(int)>& beforeBlock) {
  // A log read into itself would get every contact twice (also when a link names it).
  if (!env_.dataMod->LogPath().isEmpty() && RealFilePath(path) == RealFilePath(env_.dataMod->LogPath())) {
    ShowMessage(QStringLiteral("A log cannot be imported into itself: ") + path, QStringLiteral("Error!"));
    return false;
  }
  TTarnTable source;
  source.ReadOnly = true;
  try {
    source.SetTableName(path);
    source.Open();
  } catch (const ETarnError&) {
    ShowMessage(QStringLiteral("Error open file!"), QStringLiteral("Error"));
    return false;
  }
  TDataMod& dm = *env_.dataMod;
  TTarnDataset& log = dm.LogTable;
  const bool code16 = layout == TLogLayout::Code16;
  const bool bandFromType = code16 || layout == TLogLayout::Code17 || layout == TLogLayout::Code18;
  const bool dashIota = code16 || layout == TLogLayout::Code17;
  auto src = [&source](const char* name) { return source.FindField(QString::fromLatin1(name)); };
  TField* srcCall = src("Call");
  TField* srcBandType = src("BandType");
  TField* srcBand = src("Band");

  // Source field of each log field (null when the source has none), found once.
  std::vector<std::pair<TField*, TField*>> pairs;  // log field, source field
  for (int i = 0; i < log.FieldCount(); ++i) {
    TField* to = log.Fields(i);
    if (to->Role() != TFieldRole::Data) continue;
    pairs.emplace_back(to, source.FindField(to->FieldName()));
  }

  const int count = source.RecordCount();
  int row = 0;
  for (source.First(); !source.Eof(); source.Next(), ++row) {
    if (beforeBlock && row % 256 == 0 && !beforeBlock(count ? row * 100 / count : 100)) break;
    if (srcCall && IsStatisticCall(srcCall->AsString())) continue;
    ++counters_.total;
    if (OnCounters) OnCounters(counters_);
    try {
      if (layout == TLogLayout::Code0 && options_.checkDupes && srcCall) {
        auto text = [&](const char* name) {
          const TField* f = src(name);
          return f ? f->AsString() : QString();
        };
        const TField* date = src("DateQSO");
        const TField* time = src("TimeQSO");
        const QString key = DupeKey(text("Call"), date ? date->Value().toDate() : QDate(),
                                    time ? time->Value().toTime() : QTime(), text("Band"), text("Mode"));
        if (const TBookmark found = FindDupe(key)) {
          log.GotoBookmark(found);
          log.Edit();
          for (auto [to, from] : pairs)
            if (from && to->AsString().isEmpty() && !from->IsNull()) to->SetAsString(from->AsString());
          log.Post();
          CountTaken(true);
          continue;
        }
      }
      log.Append();
      if (code16) {
        auto part = [&](const char* name) {
          const TField* f = src(name);
          return f && !f->IsNull() ? f->AsInteger() : 0;
        };
        const QDate date(part("Year"), part("Month"), part("Day"));
        if (date.isValid()) (*fields_)("DateQSO")->SetValue(date);
        const QTime time(part("Hour"), part("Min"), part("Sec"));
        if (time.isValid()) (*fields_)("TimeQSO")->SetValue(time);
        if (TField* f = src("RST-S")) (*fields_)("RSTS")->SetAsString(f->AsString());
        if (TField* f = src("RST-R")) (*fields_)("RSTR")->SetAsString(f->AsString());
        if (TField* f = src("LoTW_S")) {
          (*fields_)("LoTWS")->SetAsBoolean(f->AsBoolean());
          if (TField* r = src("LoTW_R")) (*fields_)("LoTWR")->SetAsBoolean(r->AsBoolean());
        }
        (*fields_)("Operator")->SetAsString(dm.Settings.operatorCall);
        const TField* rdaField = src("RDA");
        const TField* countryField = src("Country");
        const QString rda = rdaField ? rdaField->AsString() : QString();
        const QString country = countryField ? countryField->AsString() : QString();
        if (!rda.isEmpty() && (country == QLatin1String("UA") || country == QLatin1String("UA9") ||
                               country == QLatin1String("UA2") || country == QLatin1String("UR"))) {
          if (rda.size() > 1) (*fields_)("State")->SetAsString(rda.left(2));
          if (rda.size() > 2) (*fields_)("County")->SetAsString(rda.mid(2, 2));
        }
      }
      for (auto [to, from] : pairs) {
        const QString name = to->FieldName();
        // The older layouts name the band by its number alone, whether or not they also
        // have a Band field.
        if (bandFromType && name == QLatin1String("Band")) {
          to->SetAsString(srcBandType && env_.plan ? env_.plan->BandOfNumber(NumberOf(*srcBandType)) : QString());
          continue;
        }
        if (!from) {
          if (name == QLatin1String("Freq") && srcBand) to->SetAsFloat(NumberOf(*srcBand));
          continue;
        }
        if (code16 && name == QLatin1String("State") && !to->AsString().isEmpty()) continue;
        CopyValue(*from, *to);
        if (dashIota && name == QLatin1String("IOTA")) to->SetAsString(DashedIota(to->AsString()));
      }
      CompleteBandFields(*fields_, env_.plan);
      QString key;
      if (options_.checkDupes) {
        auto logText = [this](const char* name) { return (*fields_)(name)->AsString(); };
        key = DupeKey(logText("Call"), (*fields_)("DateQSO")->Value().toDate(),
                      (*fields_)("TimeQSO")->Value().toTime(), logText("Band"), logText("Mode"));
      }
      PostAppended(key);
    } catch (const ETarnError&) {
      if (log.State() == TDataSetState::Edit || log.State() == TDataSetState::Insert) log.Cancel();
      Fail(QByteArray(), QStringLiteral("Error in record: "));
      continue;
    }
    CountTaken(false);
  }
  if (beforeBlock) beforeBlock(100);
  return true;
}
