#pragma once
// The field objects of a data set. A TField names one column of a TTarnDataset and reads
// and writes that column's value in the data set's active record; the data set owns it.
#include "common/DateTime.h"
#include "table/TarnField.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>

class TTarnRecordData;

class TTarnDataset;

enum class TFieldRole { Data, Calculated, Lookup };
enum class TAlignment { Left, Right, Center };

// One field of a data set: a stored field, a calculated one (OnCalcFields fills it) or a
// lookup (its value comes from another data set).
class TField {
 public:
  QString FieldName() const { return name_; }
  TFieldRole Role() const { return role_; }
  TTarnFieldKind DataType() const { return kind_; }
  int Size() const { return size_; }
  int Index() const { return index_; }
  TTarnDataset* DataSet() const { return dataset_; }
  // The stored field's layout; nullptr for calculated and lookup fields.
  const TTarnField* StoreField() const;

  // Published properties.
  QString DisplayLabel;  // empty: the field name
  int Tag = 0;
  bool Visible = true;
  bool ReadOnly = false;
  bool Required = false;
  TAlignment Alignment = TAlignment::Left;
  QString DisplayFormat;      // floats: a "0.##"-style pattern; empty: "0.######"
  QString DefaultExpression;  // overrides the stored default text of new records
  // Lookup fields: KeyFields of this data set matched against LookupKeyFields of LookupDataSet.
  TTarnDataset* LookupDataSet = nullptr;
  QString LookupKeyFields, LookupResultField, KeyFields;

  std::function<void(TField& field, QString& text, bool displayText)> OnGetText;
  std::function<void(TField& field, const QString& text)> OnSetText;
  std::function<void(TField& field)> OnChange;

  QString DisplayName() const { return DisplayLabel.isEmpty() ? name_ : DisplayLabel; }

  // Values of the data set's active record.
  bool IsNull() const;
  QVariant Value() const;
  void SetValue(const QVariant& v);
  void Clear() { SetValue(QVariant()); }
  QString AsString() const;
  void SetAsString(const QString& text);
  int AsInteger() const;
  void SetAsInteger(int v) { SetValue(v); }
  qint64 AsLargeInt() const;
  double AsFloat() const;
  void SetAsFloat(double v) { SetValue(v); }
  bool AsBoolean() const;
  void SetAsBoolean(bool v) { SetValue(v); }
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime v);
  QByteArray AsBytes() const;  // raw code-page bytes of text, or the bytes of a large object
  // The text a grid shows (OnGetText with displayText = true, else the display format).
  QString DisplayText() const;
  // The text an editor shows and accepts (OnGetText with displayText = false, else AsString).
  QString Text() const;
  void SetText(const QString& text);

 private:
  friend class TTarnDataset;
  TField(TTarnDataset* ds, QString name, TFieldRole role, TTarnFieldKind kind, int size)
      : dataset_(ds), name_(std::move(name)), role_(role), kind_(kind), size_(size) {}
  // A stored field's data on the active row and its slot; null for calculated fields or
  // when there is no row.
  const TTarnRecordData* RowData(const TTarnField** slot) const;
  TTarnDataset* dataset_;
  QString name_;
  TFieldRole role_;
  TTarnFieldKind kind_;
  int size_;
  int index_ = -1;       // position among the data set's fields
  int storeIndex_ = -1;  // stored fields: index in the cursor's field list
  int calcIndex_ = -1;   // calculated and lookup fields: slot in the calculated values
};
