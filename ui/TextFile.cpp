#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

String QuotedFileName(const String& path) {
  return "«" + QDir::toNativeSeparators(path) + "»";
}

std::optional<QByteArray> ReadTextFile(const String& path, qint64 limit, String& error) {
  const QFileInfo info(path);
  const String name = QuotedFileName(path);
  if (!info.exists()) {
    error = String("Файл %1 не найден.").arg(name);
    return std::nullopt;
  }
  if (info.isDir()) {
    error = String("%1 — папка, а не файл.").arg(name);
    return std::nullopt;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = String("Файл %1 не открывается для чтения: %2.").arg(name, file.errorString());
    return std::nullopt;
  }
  // Read one byte past the limit rather than trust the size a special file
  // reports.
  QByteArray bytes = file.read(limit + 1);
  if (file.error() != QFileDevice::NoError) {
    error = String("Файл %1 не прочитан: %2.").arg(name, file.errorString());
    return std::nullopt;
  }
  if (bytes.size() > limit) {
    error =
        String("Файл %1 больше %2 байт: это не файл программы.").arg(name, QString::number(limit));
    return std::nullopt;
  }
  return bytes;
}

bool SaveTextFile(const String& path, const QByteArray& bytes, String& error) {
  QSaveFile file(path);
  // Unbuffered, so that a write that fails (a full disk) fails here: Qt
  // 6.4's QSaveFile does not see a failure of the flush that its buffered
  // close makes, and commits what part of the file got written.
  if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
      file.write(bytes) == bytes.size() && file.error() == QFileDevice::NoError && file.commit())
    return true;
  error = String("Файл %1 не сохранён: %2.").arg(QuotedFileName(path), file.errorString());
  file.cancelWriting();
  return false;
}
