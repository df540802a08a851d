// A window's underlined letters, also on a keyboard with two layouts.
#pragma once

class QWidget;

// Makes Alt and each underlined letter of the window's buttons and labels
// work by the key that has the letter in the Russian layout (ЙЦУКЕН) as
// that key is in the Latin one: Alt+X for «&Численный». With a Latin layout
// beside the Russian one (the usual pair), Qt reads Alt and a letter key as
// the Latin letter in either layout, so that Ctrl+C copies in both; a
// Cyrillic underlined letter then never matches. Russian alone, Qt's own
// shortcut takes the key, and this one stays out of its way.
void AddLatinMnemonics(QWidget* window);
