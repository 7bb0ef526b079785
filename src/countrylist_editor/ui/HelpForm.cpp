/*
 * Shows a read-only window with the prefix-pattern help text in English and Russian.
 */
#include "countrylist_editor/ui/HelpForm.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace ostrel {

QString THelpForm::HelpText() {
  // The literal contains Cyrillic, so it is decoded as UTF-8.
  return QString::fromUtf8(
      "For prefix list symbols:\n"
      "$ - any namber (0-9)\n"
      "* - any letter  (A-Z)\n"
      "{..} - except these nambers and letters\n"
      "\n"
      "Examples:\n"
      "3D$     matches 3D2ABC and 3D6XY, not 3DA0X\n"
      "KC4*    matches KC4AAA and KC4USV, not KC41AB\n"
      "UA9{F}  matches UA9ABC and UA9SZ, not UA9FAA\n"
      "\n"
      "Символы списка префиксов:\n"
      "$ - любая цифра (0-9)\n"
      "* - любая буква (A-Z)\n"
      "{..} - кроме этих цифр и букв\n"
      "\n"
      "Примеры:\n"
      "3D$     подходит для 3D2ABC и 3D6XY, не подходит для 3DA0X\n"
      "KC4*    подходит для KC4AAA и KC4USV, не подходит для KC41AB\n"
      "UA9{F}  подходит для UA9ABC и UA9SZ, не подходит для UA9FAA\n");
}

THelpForm::THelpForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("HelpForm"));
  setWindowTitle(QStringLiteral("Help"));
  auto* text = new QPlainTextEdit(this);
  text->setObjectName(QStringLiteral("HelpText"));
  text->setReadOnly(true);
  // A fixed-width font keeps the example patterns and calls aligned in columns.
  text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text->setPlainText(HelpText());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  // The starting size is large enough for the longest example lines.
  resize(560, 420);
}

}  // namespace ostrel
