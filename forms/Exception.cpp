/*
 * Builds the user-facing errors; the message is kept as text and as UTF-8, so the pointer what()
 * returns lives with the object.
 */
#include "Exception.h"

#include <QCoreApplication>

Exception::Exception(const String& message) : message_(message), utf8_(message.toUtf8()) {}

EOutOfMemory::EOutOfMemory(const String& undone)
    : Exception(QCoreApplication::translate("Exception", "Not enough memory: %1.")
                    .arg(undone.isEmpty()
                             ? QCoreApplication::translate("Exception", "the action was not done")
                             : undone)) {}
