// What a screen reader learns of a string grid: a table of its column
// headers and its cells.
#pragma once

#include <QModelIndex>
#include <QString>

class QAccessibleInterface;
class QTableView;

// The fixed column's cell of a row is that row's header, every cell's name
// carries its column's header, the cells the user can edit say so and the
// others (the fixed ones, which take no selection) are read-only. Entering
// the grid, or coming back to it from a cell's editor, tells the current cell,
// and that the grid is read-only when it is.
// A cell's description is its note (TGridModel::NoteRole), its warning if
// it has one.
QAccessibleInterface* GridAccessibleInterface(QTableView* grid);

// A cell as a screen reader names it: its column's header and its text, then
// its description; with `withRow`, its row's header first, then a colon.
QString SpokenCell(QTableView* grid, const QModelIndex& index, bool withRow);

// Tells a screen reader that the grid's current cell has the focus, as that
// cell is now, when the grid has the keyboard focus; nothing otherwise.
void TellFocusedCell(QTableView* grid);
