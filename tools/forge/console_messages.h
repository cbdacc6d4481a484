#pragma once
// Message boxes of the game's readers, written to a console stream instead: one line per box,
// "context: title: text", further lines of the text indented. Questions are answered No.

#include <ostream>
#include <string>

#include "game/ports/messages.h"

namespace pelicarto::forge {

class TConsoleMessages final : public TMessageBoxes {
 public:
  explicit TConsoleMessages(std::ostream& out) : out_(out) {}

  // Put in front of every message, for example the file being read.
  void SetContext(std::string context) { context_ = std::move(context); }

  void ShowMessage(const std::string& title, const std::string& text) override;
  bool AskYesNo(const std::string& title, const std::string& text) override;

 private:
  std::ostream& out_;
  std::string context_;
};

}  // namespace pelicarto::forge
