// The yardstick for start-up: a bare Qt dialog of the main window's size
// holding one table, and nothing else.
#include <QApplication>
#include <QDialog>
#include <QTableWidget>

#include "StartupProbe.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QDialog dialog;
  dialog.setFixedSize(490, 490);
  auto* table = new QTableWidget(2, 2, &dialog);
  table->setGeometry(16, 56, 136, 377);
  StartupProbe::Watch(&dialog);
  dialog.show();
  return app.exec();
}
