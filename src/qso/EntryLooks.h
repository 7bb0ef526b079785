#pragma once
// The looks the operator gave the QSO entry window's components, as [QSO_Entry] of the view
// settings keeps them: a component's font under its own name, its colour under the name and
// "_Color", and the caption of a fixed caption label under the name and "_Caption". Only
// what the operator changed is kept; the rest stays as the window draws it.
#include "settings/TvColor.h"
#include "settings/TvFont.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

class TTvIniFile;

class TEntryLooks {
 public:
  // The stored fonts and colours of `components` and the captions of `captionLabels`.
  void Read(const TTvIniFile& view, const QStringList& components, const QStringList& captionLabels);
  void Write(TTvIniFile& view) const;

  std::optional<TTvFont> Font(const QString& component) const;
  void SetFont(const QString& component, const TTvFont& font);
  std::optional<TTvColor> Color(const QString& component) const;
  void SetColor(const QString& component, TTvColor color);
  std::optional<QString> Caption(const QString& label) const;
  void SetCaption(const QString& label, const QString& caption);

 private:
  std::map<QString, TTvFont> fonts_;
  std::map<QString, TTvColor> colors_;
  std::map<QString, QString> captions_;
};
