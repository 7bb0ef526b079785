#pragma once
// Translating a window with a language file.
//
// The given object and, recursively, every object it owns are visited once. Of each,
// every writable string property except those that hold names or code (objectName,
// styleSheet, windowFilePath, inputMask, displayFormat, and iconText, which follows text)
// is translated, and so is each item of a string-list property; the actions of menus and
// widgets, sub-menus, and the item and header texts of tree widgets are translated too.
// Data-entry widgets are not visited, nor anything inside them: line edits, text edits,
// combo boxes, spin and date boxes, list boxes (QListWidget) and other item views
// (grids) except tree widgets.
#include "settings/LanguageFile.h"

#include <QString>

class QObject;

void TranslateWidgetTree(QObject* root, const TLanguageFile& language);
// Loads the language file and translates; false (and nothing changed) when it cannot be read.
bool TranslateWidgetTree(QObject* root, const QString& languageFilePath);

// Translates every window of the program with the current language (CurrentLanguage) the
// first time it shows: dialogs and message boxes made anywhere, for a program whose windows
// are not each translated where they are made. Nothing happens while no language is loaded.
// Returns the filter, which the application owns; deleting it ends the translation.
QObject* InstallWindowTranslator(QObject* application);
