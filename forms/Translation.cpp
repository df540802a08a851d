#include "Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// The program's translation, compiled from translations/polygcd_ru.ts into
// the resources of this library. Outside any namespace, as the registration
// of a static library's resources has to be.
static void LoadProgramTranslation(QTranslator& translator) {
  Q_INIT_RESOURCE(translations);
  (void)translator.load(QStringLiteral(":/translations/polygcd_ru.qm"));
}

namespace {

// Installs the translation `name` (an object name) unless it is installed.
template <class Load>
void Install(QCoreApplication& application, const QString& name, Load load) {
  if (application.findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
    return;
  auto* translator = new QTranslator(&application);
  translator->setObjectName(name);
  if (load(*translator))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

}  // namespace

void InstallTranslations() {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application)
    return;
  // The context menus of the text fields, the buttons of the message boxes.
  Install(*application, QStringLiteral("qtbase_ru"), [](QTranslator& translator) {
    return translator.load(QStringLiteral("qtbase_ru"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  });
  Install(*application, QStringLiteral("polygcd_ru"), [](QTranslator& translator) {
    LoadProgramTranslation(translator);
    return !translator.isEmpty();
  });
}

QString TranslatedForLocale(const char* context, const char* source) {
  const QStringList languages = QLocale::system().uiLanguages();
  if (!languages.isEmpty() && languages.first().startsWith(QLatin1String("ru"))) {
    QTranslator translator;
    LoadProgramTranslation(translator);
    const QString translated = translator.translate(context, source);
    if (!translated.isEmpty())
      return translated;
  }
  return QString::fromUtf8(source);
}
