// PelicartoConfiguration: edits the configuration file of the game.

#include <QApplication>

#include "settings/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("PelicartoConfiguration"));
  pelicarto::TMain window;
  window.show();
  return app.exec();
}
