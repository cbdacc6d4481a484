/*
 * Supplies the one shared message sink that drops every box.
 */
#include "game/ports/messages.h"

namespace pelicarto {

TMessageBoxes& NullMessages() {
  static TNullMessages instance;
  return instance;
}

}  // namespace pelicarto
