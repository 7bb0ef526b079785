#pragma once
// The drop-down lists of the serial set-up dialogs (radio and rotor): made with their
// object name and items, and set to a stored choice.
#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

QComboBox* NamedList(QWidget* parent, const QString& name, const QStringList& items, bool editable = false);
// Selects item `index`, or the first item when the stored index is out of range.
void ShowIndex(QComboBox* box, int index);
// Shows `text`, adding it when the list lacks it (a port or rig file that is gone).
void ShowText(QComboBox* box, const QString& text);
