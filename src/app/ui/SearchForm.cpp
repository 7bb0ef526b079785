/*
 * Searches the log by call as the operator types. Every text change, and every toggle of the
 * filter box, runs ApplyCallSearch again. A miss shows a red line inside the window. Typed text is
 * forced to capitals. Enter and Escape both remove any filter and close: Enter keeps the record
 * that was current, Escape moves to the last record.
 */
#include "app/ui/SearchForm.h"

#include "common/Messages.h"
#include "app/CallSearch.h"
#include "table/TarnDataset.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <exception>

TSearchForm::TSearchForm(TTarnDataset* log, QWidget* owner)
    : QWidget(owner, Qt::Window), log_(log), edit_(new QLineEdit(this)), filtered_(new QCheckBox(QStringLiteral("Show filtred QSO"), this)),
      notFound_(new QLabel(this)) {
  setObjectName(QStringLiteral("SearchForm"));
  setWindowTitle(QStringLiteral("Search"));
  edit_->setObjectName(QStringLiteral("CallEdit"));
  auto* layout = new QFormLayout(this);
  layout->addRow(QStringLiteral("Enter callsign :"), edit_);
  layout->addRow(filtered_);
  notFound_->setObjectName(QStringLiteral("NotFoundLabel"));
  notFound_->setStyleSheet(QStringLiteral("color: #b00000"));
  layout->addRow(notFound_);
  connect(edit_, &QLineEdit::textChanged, this, &TSearchForm::TextChanged);
  // Toggling reruns the search with the same text, so the log switches at once between moving to a
  // match and filtering.
  connect(filtered_, &QCheckBox::toggled, this, [this] { TextChanged(edit_->text()); });
  // Call signs are typed in capitals.
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (text != text.toUpper()) {
      const int pos = edit_->cursorPosition();
      edit_->setText(text.toUpper());
      edit_->setCursorPosition(pos);
    }
  });
}

void TSearchForm::TextChanged(const QString& text) {
  // lastText_ is set before the active check, so it holds the text even while no log is open.
  lastText_ = CallSearchMask(text);
  notFound_->clear();
  if (!log_ || !log_->Active()) return;
  try {
    // Said in the window, not in a box: the text changes with every key.
    if (ApplyCallSearch(*log_, text, filtered_->isChecked()) == TCallSearchResult::NotFound)
      notFound_->setText(QStringLiteral("Call ") + lastText_ + QStringLiteral(" not found!"));
  } catch (const std::exception& e) {
    // A failing search is reported through ShowMessage; the label stays empty.
    ShowMessage(QString::fromLocal8Bit(e.what()), QStringLiteral("Error!"));
  }
}

void TSearchForm::RemoveFilter() {
  if (log_ && log_->Active() && log_->Filtered()) log_->SetFiltered(false);
}

void TSearchForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // The bookmark is taken before the filter is removed, so the record found while filtered stays
    // current afterwards. It is restored only if it is still valid.
    TBookmark keep = log_ && log_->Active() ? log_->GetBookmark() : TBookmark();
    RemoveFilter();
    if (keep && log_->BookmarkValid(keep)) log_->GotoBookmark(keep);
    close();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    RemoveFilter();
    if (log_ && log_->Active()) log_->Last();
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}
