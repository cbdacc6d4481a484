/*
 * Shows the settings program's messages as modal Qt boxes through one shared, stateless object
 * that is built on the first call of QtMessageBoxes.
 */
#include "settings/message_boxes.h"

#include <QMessageBox>

namespace pelicarto {
namespace {

class TQtMessageBoxes final : public TMessageBoxes {
 public:
  void ShowMessage(QWidget* parent, const QString& title, const QString& text) override {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.exec();
  }
};

}  // namespace

TMessageBoxes& QtMessageBoxes() {
  static TQtMessageBoxes boxes;
  return boxes;
}

}  // namespace pelicarto
