// Reading and writing the program's small text files, with the user's words
// for every way it can fail.
#pragma once

#include <QByteArray>
#include <optional>

#include "SysUtils.h"

// The bytes of the file at `path`, at most `limit` of them; none when it is
// missing, a folder, unreadable or larger, and `error` then says so in a
// sentence that names the file.
std::optional<QByteArray> ReadTextFile(const String& path, qint64 limit, String& error);

// Writes `bytes` to `path` whole or not at all: into a new file beside it
// that takes its place only once all of it is written, so that a failure
// (no permission, a full disk) leaves what was there. False with `error`
// when it failed.
bool SaveTextFile(const String& path, const QByteArray& bytes, String& error);

// The file's name as the messages quote it: the whole path, native separators.
String QuotedFileName(const String& path);
