#pragma once

// The message boxes of the settings program, behind a seam so that tests can answer them.

#include <QString>

class QWidget;

namespace pelicarto {

inline constexpr const char* kApplicationTitle = "Pelicarto: Configuration";

class TMessageBoxes {
 public:
  virtual ~TMessageBoxes() = default;
  // A modal box with the text, the title and one OK button; returns when it is dismissed.
  virtual void ShowMessage(QWidget* parent, const QString& title, const QString& text) = 0;
};

// Real message boxes.
TMessageBoxes& QtMessageBoxes();

}  // namespace pelicarto
