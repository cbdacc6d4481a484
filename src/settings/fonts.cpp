/*
 * Builds QFont values from ordered family lists, so that Qt takes the first installed family and
 * otherwise falls back on the style hint.
 */
#include "settings/fonts.h"

#include <QStringList>

namespace pelicarto {

QFont UiFont(int pixelSize, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  // Pixels rather than points keep the text in step with the windows' fixed pixel layouts,
  // whatever the screen's DPI.
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QFont FixedFont(int pixelSize) {
  QFont font;
  font.setFamilies({QStringLiteral("Consolas"), QStringLiteral("Liberation Mono"),
                    QStringLiteral("Cousine"), QStringLiteral("DejaVu Sans Mono")});
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace pelicarto
