#pragma once
// Message boxes of the game program. The game logic asks for plain boxes through TMessageBoxes;
// the program's own start-up boxes also choose an icon and whether the main window owns them.
// TSdlMessageBoxes shows real boxes with SDL; tests answer them with TScriptedProgramMessages.

#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

#include "game/ports/messages.h"

namespace pelicarto {

enum class TBoxIcon { Error, Warning, Information };

class TProgramMessages : public TMessageBoxes {
 public:
  // A box with an OK button. `owned`: the main window (when it is on the screen) owns the box.
  virtual void Show(const std::string& title, const std::string& text, TBoxIcon icon, bool owned) = 0;
  // A box with Yes and No; true for Yes. Closing it any other way is No.
  virtual bool Ask(const std::string& title, const std::string& text, TBoxIcon icon, bool owned) = 0;

  // The game logic's boxes report errors; they are shown over the main window.
  void ShowMessage(const std::string& title, const std::string& text) override {
    Show(title, text, TBoxIcon::Error, true);
  }
  bool AskYesNo(const std::string& title, const std::string& text) override {
    return Ask(title, text, TBoxIcon::Warning, true);
  }
};

class TSdlMessageBoxes final : public TProgramMessages {
 public:
  // The window that owns the boxes shown with `owned`; none until the main window exists.
  void SetOwner(SDL_Window* owner) { owner_ = owner; }

  void Show(const std::string& title, const std::string& text, TBoxIcon icon, bool owned) override;
  bool Ask(const std::string& title, const std::string& text, TBoxIcon icon, bool owned) override;

 private:
  SDL_Window* Parent(bool owned) const;
  SDL_Window* owner_ = nullptr;
};

// Line breaks as the boxes show them: "\r\n" and a lone "\r" become "\n".
std::string BoxText(const std::string& text);

// Keeps every box and answers the questions from a script (No once it runs out).
class TScriptedProgramMessages final : public TProgramMessages {
 public:
  struct Shown {
    std::string title;
    std::string text;
    TBoxIcon icon = TBoxIcon::Error;
    bool owned = false;
    bool question = false;
  };

  void Show(const std::string& title, const std::string& text, TBoxIcon icon, bool owned) override {
    shown.push_back({title, text, icon, owned, false});
  }
  bool Ask(const std::string& title, const std::string& text, TBoxIcon icon, bool owned) override {
    shown.push_back({title, text, icon, owned, true});
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::vector<Shown> shown;
  std::deque<bool> answers;
};

}  // namespace pelicarto
