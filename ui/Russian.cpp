#include "Russian.h"

namespace Russian {

QString Plural(qsizetype n, const QString& one, const QString& few, const QString& many) {
  const qsizetype tens = n % 100;
  const qsizetype units = n % 10;
  if (tens >= 11 && tens <= 14)
    return many;
  if (units == 1)
    return one;
  return units >= 2 && units <= 4 ? few : many;
}

}  // namespace Russian
