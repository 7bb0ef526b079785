/*
 * Holds the record window's logic apart from any widget. It converts between a record and the
 * window's texts, splits and joins alias lists, and runs the edit session in TRecordEdit. The
 * constructor snapshots the other countries' entries into TPrefixOwners, then either appends a
 * record or reads the current one. AddPrefix and DeletePrefixes change only the in-memory entry
 * list. Accept converts, checks and posts the record, and finished_ becomes true once Accept posts
 * or Cancel runs.
 */
#include "countrylist_editor/RecordEdit.h"

#include "common/Messages.h"
#include "common/Numbers.h"
#include "countrylist_editor/CountryTable.h"
#include "settings/LanguageFile.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kError = QStringLiteral("Error");

bool ParseWord(const QString& label, const QString& text, bool emptyIsNone, std::optional<int>* out,
               QString* error) {
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    *out = emptyIsNone ? std::nullopt : std::optional<int>(0);
    return true;
  }
  bool ok = false;
  const int v = t.toInt(&ok, 10);
  // Only decimal values from 0 to 65535 pass. A leading "+" is refused even when the text
  // converts, so "+5" fails while "5" passes.
  if (!ok || v < 0 || v > 65535 || t.startsWith(u'+')) {
    *error = QStringLiteral("%1 \"%2\" is not a whole number from 0 to 65535!").arg(label, t);
    return false;
  }
  *out = v;
  return true;
}

bool ParseDecimal(const QString& label, const QString& text, double* out, QString* error) {
  QString t = text.trimmed();
  // A comma is taken as the decimal mark: "48,2" reads as 48.2.
  t.replace(u',', u'.');
  if (t.isEmpty()) {
    *out = 0;
    return true;
  }
  if (!TryStrToFloat(t, out)) {
    *error = QStringLiteral("%1 \"%2\" is not a number!").arg(label, text.trimmed());
    return false;
  }
  return true;
}

}  // namespace

QStringList SplitPrefixList(const QString& prefixList) {
  QStringList out;
  // Both separators split the list: "A,B;C;" gives A, B and C, and the empty piece after the final
  // ";" is dropped.
  for (const QString& part : prefixList.split(QRegularExpression(QStringLiteral("[,;]")))) {
    const QString entry = part.trimmed();
    if (!entry.isEmpty()) out.append(entry);
  }
  return out;
}

QString JoinPrefixList(const QStringList& entries) {
  // A trailing ";" ends the stored list, and no entries give an empty string rather than ";".
  return entries.isEmpty() ? QString() : entries.join(u',') + u';';
}

TRecordTexts RecordTexts(const TCountryFileRecord& r) {
  // An absent Flag or ADIF shows as empty text, not 0.
  auto optional = [](const std::optional<int>& v) { return v ? QString::number(*v) : QString(); };
  return {r.Name,
          QString::number(r.WAZ),
          QString::number(r.ITU),
          r.Continent,
          FormatFloat(r.Latitude),
          FormatFloat(r.Longitude),
          FormatFloat(r.DiffrentUTC),
          r.MainPrefix,
          optional(r.Flag),
          optional(r.ADIF)};
}

bool ParseRecordTexts(const TRecordTexts& t, TCountryFileRecord* out, QString* error) {
  std::optional<int> waz, itu, flag, adif;
  double lat = 0, lon = 0, utc = 0;
  // The checks run in field order and stop at the first failure, whose message is in *error. `out`
  // is not touched until all of them succeed.
  if (!ParseWord(QStringLiteral("WAZ"), t.WAZ, false, &waz, error) ||
      !ParseWord(QStringLiteral("ITU"), t.ITU, false, &itu, error) ||
      !ParseDecimal(QStringLiteral("Latitude"), t.Latitude, &lat, error) ||
      !ParseDecimal(QStringLiteral("Longitude"), t.Longitude, &lon, error) ||
      !ParseDecimal(QStringLiteral("Diffrent from UTC"), t.DiffrentUTC, &utc, error) ||
      !ParseWord(QStringLiteral("Flag numer"), t.Flag, true, &flag, error) ||
      !ParseWord(QStringLiteral("ADIF"), t.ADIF, true, &adif, error))
    return false;
  out->Name = t.Name.trimmed();
  // WAZ and ITU always hold a value here, because emptyIsNone is false for them.
  out->WAZ = *waz;
  out->ITU = *itu;
  out->Continent = t.Continent.trimmed();
  out->Latitude = lat;
  out->Longitude = lon;
  out->DiffrentUTC = utc;
  out->MainPrefix = t.MainPrefix.trimmed();
  out->Flag = flag;
  out->ADIF = adif;
  return true;
}

TRecordEdit::TRecordEdit(TTarnDataset& ds, TMode mode) : ds_(ds), mode_(mode) {
  ds_.CheckBrowseMode();
  // The other countries' entries, read before a new record is appended.
  const int current = mode_ == TMode::Edit && !ds_.IsEmpty() ? ds_.RecNo() - 1 : -1;
  owners_ = std::make_unique<TPrefixOwners>(CountryTableRecords(ds_), current);
  if (mode_ == TMode::Append) {
    // In Append mode initial_ keeps its defaults and the entry list starts empty.
    ds_.Append();
  } else {
    initial_ = CurrentCountryRecord(ds_);
    prefixes_ = SplitPrefixList(initial_.PrefixList);
  }
}

QString TRecordEdit::Caption() const {
  return mode_ == TMode::Append ? QStringLiteral("Append record") : QStringLiteral("Edit record");
}

bool TRecordEdit::AddPrefix(const QString& entry) {
  const QString e = entry.trimmed();
  if (e.isEmpty()) return false;
  // Duplicates within this record are checked first, ignoring case, and only then the other
  // countries' entries.
  if (prefixes_.contains(e, Qt::CaseInsensitive)) {
    ShowMessage(QStringLiteral("Prefix allready exists!"), QStringLiteral("Error!"));
    return false;
  }
  if (const QString owner = owners_->OwnerOf(e); !owner.isEmpty()) {
    ShowMessage(TranslateMessage(QStringLiteral("Prefix %1 belongs to %2!")).arg(e, owner), QStringLiteral("Error!"));
    return false;
  }
  prefixes_.append(e);
  return true;
}

void TRecordEdit::DeletePrefixes(std::vector<int> rows) {
  // Sorting, removing duplicates and then deleting from the highest index keeps the lower indices
  // valid: rows {2,0,2} remove entry 2, then entry 0. Rows out of range are skipped.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    if (*it >= 0 && *it < prefixes_.size()) prefixes_.removeAt(*it);
}

bool TRecordEdit::Accept(const TRecordTexts& texts) {
  if (prefixes_.isEmpty()) {
    ShowMessage(QStringLiteral("Prefix list is empty!"), kError);
    return false;
  }
  TCountryFileRecord r;
  QString error;
  if (!ParseRecordTexts(texts, &r, &error)) {
    ShowMessage(error, kError);
    return false;
  }
  r.PrefixList = JoinPrefixList(prefixes_);
  // Checked after the prefix list is joined, so the record is tested whole, as it would be
  // written.
  if (const QString problem = CountryRecordProblem(r); !problem.isEmpty()) {
    ShowMessage(problem, kError);
    return false;
  }
  try {
    // A window opened in Edit mode enters edit here. After a failed post, or in Append mode, the
    // dataset is already editing or inserting.
    if (ds_.State() != TDataSetState::Edit && ds_.State() != TDataSetState::Insert) ds_.Edit();
    SetCountryFields(ds_, r);
    ds_.Post();
  } catch (const ETarnError& e) {
    // The record stays in edit (or insert) state with what was typed; OK may be tried again.
    ShowMessage(e.Message(), kError);
    return false;
  }
  finished_ = true;
  return true;
}

void TRecordEdit::Cancel() {
  // Does nothing after a post or a second Cancel.
  if (finished_) return;
  if (ds_.State() == TDataSetState::Edit || ds_.State() == TDataSetState::Insert) ds_.Cancel();
  finished_ = true;
}
