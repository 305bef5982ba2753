// What both programs tell assistive technology of their labels: every label
// gives the text it shows, and a change of that text is announced.
#pragma once

#include <QString>

class QLabel;

namespace gravlet {

// Gives labels their accessible interface (the words a label shows, a table
// one row to a line), and the application its main window's title for a
// name. Safe to call more than once; call it before any label is asked about.
void InstallLabelAccessibility();

// Sets the text of a label and, when it changed, tells assistive technology.
void SetLabelText(QLabel* label, const QString& text);

}  // namespace gravlet
