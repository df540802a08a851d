// What the program's Russian texts need of Russian grammar.
#pragma once

#include <QString>

namespace Russian {

// The form of a noun that goes with the count `n`: `one` for 1, 21, 101,
// ..., `few` for 2-4, 22-24, ..., `many` for the rest, 11-14 among them.
QString Plural(qsizetype n, const QString& one, const QString& few, const QString& many);

}  // namespace Russian
