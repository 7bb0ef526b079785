// Fuzz target: any text set as a filter on a small table either applies or raises the
// engine's error; it never crashes or hangs.
#include "table/TarnDataset.h"

#include <QCoreApplication>

#include <cstdint>

namespace {
TTarnTable* MakeFuzzTable() {
  auto* t = new TTarnTable;
  t->FieldDefs = {{"Call", TTarnFieldKind::SmallStr, 20, false, {}}, {"DateQSO", TTarnFieldKind::Date, 0, false, {}},
                  {"Freq", TTarnFieldKind::Double, 0, false, {}},     {"LoTWS", TTarnFieldKind::Boolean, 0, false, {}},
                  {"Info", TTarnFieldKind::String, 50, false, {}},    {"Note", TTarnFieldKind::Memo, 0, false, {}}};
  t->Open();
  for (const char* call : {"UA3ABC", "K1XYZ", "DL1AA", ""}) {
    t->Append();
    t->FieldByName("Call")->SetAsString(call);
    t->FieldByName("Freq")->SetAsFloat(14.025);
    t->FieldByName("Info")->SetAsString("x");
    t->Post();
  }
  t->SetFiltered(true);
  return t;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TTarnTable* table = MakeFuzzTable();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    table->SetFilter(text);
    table->RebuildView();
  } catch (const ETarnError&) {
  }
  return 0;
}
