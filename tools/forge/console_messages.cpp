/*
 * Turns message boxes into console text and answers questions without waiting, so the readers can
 * run unattended.
 */
#include "console_messages.h"

namespace pelicarto::forge {

void TConsoleMessages::ShowMessage(const std::string& title, const std::string& text) {
  if (!context_.empty()) out_ << context_ << ": ";
  out_ << title << ": ";
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // Takes \r\n as one break, so "a\r\nb" prints two lines without an empty one between them.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out_ << "\n  ";
    } else {
      out_ << text[i];
    }
  }
  out_ << '\n';
}

bool TConsoleMessages::AskYesNo(const std::string& title, const std::string& text) {
  ShowMessage(title, text + " (answered No)");
  return false;
}

}  // namespace pelicarto::forge
