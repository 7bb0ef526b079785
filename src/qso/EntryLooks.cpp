/*
 * Keeps three maps keyed by component or label name, filled by Read from the view settings,
 * changed by the setters and written back by Write. A getter answers nullopt for a name never read
 * or set, so the window keeps its own look for it.
 */
#include "qso/EntryLooks.h"

#include "settings/TvIniFile.h"

namespace {
const QString kSection = QStringLiteral("QSO_Entry");
const QString kColor = QStringLiteral("_Color");
const QString kCaption = QStringLiteral("_Caption");

template <typename T>
std::optional<T> Find(const std::map<QString, T>& map, const QString& key) {
  const auto it = map.find(key);
  return it == map.end() ? std::nullopt : std::optional<T>(it->second);
}
}  // namespace

void TEntryLooks::Read(const TTvIniFile& view, const QStringList& components, const QStringList& captionLabels) {
  for (const QString& c : components) {
    TTvFont font;
    // A font or colour text that does not parse leaves the component out of the map rather than
    // storing a default.
    if (ApplyFontString(view.ReadString(kSection, c, QString()), &font)) fonts_[c] = font;
    TTvColor color;
    if (StringToColor(view.ReadString(kSection, c + kColor, QString()), &color)) colors_[c] = color;
  }
  for (const QString& l : captionLabels) {
    // This default is one no stored caption is taken to equal, so a missing key is told apart from
    // a caption stored empty, which is kept.
    const QString none = QStringLiteral("\x01");
    const QString caption = view.ReadString(kSection, l + kCaption, none);
    if (caption != none) captions_[l] = caption;
  }
}

// Writes only the entries held in the maps; keys in the section for other components are not
// touched.
void TEntryLooks::Write(TTvIniFile& view) const {
  for (const auto& [c, font] : fonts_) view.WriteFont(kSection, c, font);
  for (const auto& [c, color] : colors_) view.WriteColor(kSection, c + kColor, color);
  for (const auto& [l, caption] : captions_) view.WriteString(kSection, l + kCaption, caption);
}

std::optional<TTvFont> TEntryLooks::Font(const QString& component) const { return Find(fonts_, component); }
void TEntryLooks::SetFont(const QString& component, const TTvFont& font) { fonts_[component] = font; }
std::optional<TTvColor> TEntryLooks::Color(const QString& component) const { return Find(colors_, component); }
void TEntryLooks::SetColor(const QString& component, TTvColor color) { colors_[component] = color; }
std::optional<QString> TEntryLooks::Caption(const QString& label) const { return Find(captions_, label); }
void TEntryLooks::SetCaption(const QString& label, const QString& caption) { captions_[label] = caption; }
