#pragma once
// Message boxes the game logic shows. The platform shows real boxes; the recording one below
// answers from a script and keeps what was shown.

#include <deque>
#include <string>
#include <vector>

namespace pelicarto {

class TMessageBoxes {
 public:
  virtual ~TMessageBoxes() = default;
  // A box with an OK button; returns when it is closed.
  virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(const std::string& title, const std::string& text) = 0;
};

// Drops every box; a question is answered No.
class TNullMessages final : public TMessageBoxes {
 public:
  void ShowMessage(const std::string&, const std::string&) override {}
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
};
TMessageBoxes& NullMessages();

class TRecordingMessages final : public TMessageBoxes {
 public:
  struct Shown {
    std::string title;
    std::string text;
    bool question = false;
  };

  void ShowMessage(const std::string& title, const std::string& text) override {
    shown.push_back({title, text, false});
  }
  // Answers from `answers` in order; No once they run out.
  bool AskYesNo(const std::string& title, const std::string& text) override {
    shown.push_back({title, text, true});
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }

  std::vector<Shown> shown;
  std::deque<bool> answers;
};

}  // namespace pelicarto
