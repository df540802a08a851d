#include "Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// The program's translation, compiled from translations/polygcd_ru.ts into
// the resources of this library. Outside any namespace, as the registration
// of a static library's resources has to be.
static bool LoadProgramTranslation(QTranslator& translator) {
  Q_INIT_RESOURCE(translations);
  return translator.load(QStringLiteral(":/translations/polygcd_ru.qm"));
}

void InstallTranslations() {
  QCoreApplication* application = QCoreApplication::instance();
  // Qt's own texts first, so that the program's are looked up before them.
  const QString qt = QStringLiteral("qtbase_ru");
  if (!application || application->findChild<QTranslator*>(qt, Qt::FindDirectChildrenOnly))
    return;
  auto* translator = new QTranslator(application);
  translator->setObjectName(qt);
  if (translator->load(qt, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  translator = new QTranslator(application);
  if (LoadProgramTranslation(*translator))
    QCoreApplication::installTranslator(translator);
}

QString TranslatedForLocale(const char* context, const char* source) {
  const QStringList languages = QLocale::system().uiLanguages();
  QTranslator translator;
  if (!languages.isEmpty() && languages.first().startsWith(QLatin1String("ru")) &&
      LoadProgramTranslation(translator)) {
    const QString translated = translator.translate(context, source);
    if (!translated.isEmpty())
      return translated;
  }
  return QString::fromUtf8(source);
}
