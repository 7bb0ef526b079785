/*
 * Works out the log field choices for the entry window's edits from their tags and visibility,
 * taking names and numbers from the log schema's field list.
 */
#include "qso/EntryFields.h"

#include "log/LogSchema.h"

namespace {

QString NameOfTag(int tag) {
  for (const TLogFieldSpec& s : LogFieldSpecs())
    if (s.tag == tag && tag > 0) return QString::fromLatin1(s.name);
  return {};
}

// An edit with no entry in visible counts as hidden.
bool Shown(const std::vector<bool>& visible, size_t i) { return i < visible.size() && visible[i]; }

}  // namespace

QStringList FreeLogFields(const std::vector<TEntryField>& fields, const std::vector<bool>& visible, int index) {
  const int own = index >= 0 && size_t(index) < fields.size() ? fields[size_t(index)].tag : 0;
  QStringList out;
  for (const TLogFieldSpec& s : LogFieldSpecs()) {
    // Fields numbered 100 or below are never offered for re-binding.
    if (s.tag <= 100) continue;
    bool used = false;
    for (size_t i = 0; i < fields.size() && !used; ++i)
      used = int(i) != index && Shown(visible, i) && fields[i].tag == s.tag;
    // The edit's own field is offered even when another edit shares it, so OK without a
    // change keeps the binding.
    if (!used || s.tag == own) out.append(QString::fromLatin1(s.name));
  }
  return out;
}

QStringList DupeLogFields(const std::vector<TEntryField>& fields, const std::vector<bool>& visible) {
  QStringList dupes;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!Shown(visible, i) || fields[i].tag <= 0) continue;
    for (size_t j = i + 1; j < fields.size(); ++j) {
      if (!Shown(visible, j) || fields[j].tag != fields[i].tag) continue;
      const QString name = NameOfTag(fields[i].tag);
      if (!name.isEmpty() && !dupes.contains(name)) dupes.append(name);
      // Breaking at the first later match adds the field once for this edit. contains keeps a
      // third edit sharing the same field from adding it again.
      break;
    }
  }
  return dupes;
}

QString DupeFieldMessage(const QString& fieldName) {
  return QStringLiteral("QSO Entry:\nField ") + fieldName + QStringLiteral(" is dupe!");
}
