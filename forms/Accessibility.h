// What a screen reader learns about the form layer's controls beyond Qt's
// own descriptions of its widgets.
#pragma once

#include <QString>

class QWidget;

namespace Accessibility {

// Makes the form layer's descriptions known to Qt; the first call does it,
// later calls do nothing. A form and a string grid call it as they are made.
//
// A form is a window (Qt describes a bare widget as a client area, which a
// screen reader does not take for a window and so never tells its title).
// A string grid is a table of its column headers and its cells: the fixed
// column's cell of a row is that row's header, every cell's name carries its
// column's header ("Степень 1", "Коэфф. 0"), the cells the user can edit say
// so and the others are read-only. Entering the grid, or coming back to it
// from a cell's editor, tells the current cell. A spin edit tells whether the
// user can change it (read-only or editable).
void Install();

// Tells a screen reader `text` and leaves the focus where it is: a
// notification beside `widget` shows with the text. Saying the same text
// twice speaks it twice.
void Announce(QWidget* widget, const QString& text);

}  // namespace Accessibility
