/*
 * Presents notices and yes/no questions as SDL message boxes. Show and Ask each describe their
 * buttons, Parent settles which window is handed to SDL, and ShowBox makes the call after BoxText
 * has normalised the line breaks. The answer travels back as a button id, so the ids, the fallback
 * and Ask's comparison with 1 have to agree.
 */
#include "game/shell/sdl/message_boxes.h"

#include <cstdio>

namespace pelicarto {
namespace {

Uint32 IconFlag(TBoxIcon icon) {
  switch (icon) {
    case TBoxIcon::Warning:
      return SDL_MESSAGEBOX_WARNING;
    case TBoxIcon::Information:
      return SDL_MESSAGEBOX_INFORMATION;
    // Error leaves the switch and shares the final return with values outside the enum.
    case TBoxIcon::Error:
      break;
  }
  return SDL_MESSAGEBOX_ERROR;
}

// Shows the box; the id of the button used, or `fallback` when no box could be shown (the
// text then goes to standard error so that it is not lost).
int ShowBox(SDL_Window* parent, const std::string& title, const std::string& text, TBoxIcon icon,
            const SDL_MessageBoxButtonData* buttons, int buttonCount, int fallback) {
  // Kept in a local because data.message only points into it and must stay valid through the SDL
  // call and the fprintf.
  const std::string shownText = BoxText(text);
  SDL_MessageBoxData data{};
  data.flags = IconFlag(icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.window = parent;
  data.title = title.c_str();
  data.message = shownText.c_str();
  data.numbuttons = buttonCount;
  data.buttons = buttons;
  // SDL reports -1 when the box is closed without a button; Ask compares with 1, so that counts as
  // No.
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) {
    std::fprintf(stderr, "%s: %s\n(no message box: %s)\n", title.c_str(), shownText.c_str(), SDL_GetError());
    return fallback;
  }
  return pressed;
}

}  // namespace

std::string BoxText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out.push_back('\n');
      // Skips the second half of a pair: "a\r\nb" becomes "a\nb", while "\r\r" still gives two
      // breaks.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

SDL_Window* TSdlMessageBoxes::Parent(bool owned) const {
  if (!owned || owner_ == nullptr) return nullptr;
  // A hidden window cannot hold a box in front of itself.
  return (SDL_GetWindowFlags(owner_) & SDL_WINDOW_SHOWN) != 0 ? owner_ : nullptr;
}

void TSdlMessageBoxes::Show(const std::string& title, const std::string& text, TBoxIcon icon, bool owned) {
  const SDL_MessageBoxButtonData ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                    1, "OK"};
  ShowBox(Parent(owned), title, text, icon, &ok, 1, 1);
}

bool TSdlMessageBoxes::Ask(const std::string& title, const std::string& text, TBoxIcon icon, bool owned) {
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
  };
  // The fallback 0 is the id of No, so a box that cannot be shown never confirms anything.
  return ShowBox(Parent(owned), title, text, icon, buttons, 2, 0) == 1;
}

}  // namespace pelicarto
