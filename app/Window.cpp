#include "app/Window.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <thread>

#include "platform/scene/Engine.h"

namespace pt {

std::unique_ptr<Window> Window::Open(std::string& error) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  int w = 720, h = 1280;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h - 60) {
    float s = static_cast<float>(usable.h - 60) / static_cast<float>(h);
    w = static_cast<int>(static_cast<float>(w) * s);
    h = static_cast<int>(static_cast<float>(h) * s);
  }
  SDL_Window* win = SDL_CreateWindow("Plowtown", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!win) {
    error = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(win);
  if (!ctx) {
    error = SDL_GetError();
    SDL_DestroyWindow(win);
    SDL_Quit();
    return nullptr;
  }
  SDL_GL_SetSwapInterval(1);
  std::unique_ptr<Window> out(new Window());
  out->window_ = win;
  out->context_ = ctx;
  return out;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_Quit();
}

bool Window::PumpEvents(Engine& engine) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) return false;
    if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.SetFocus(false);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.SetFocus(true);
    }
    if (e.type == SDL_APP_WILLENTERBACKGROUND) engine.SetFocus(false);
    if (e.type == SDL_APP_DIDENTERFOREGROUND) engine.SetFocus(true);
  }
  return true;
}

void Window::Present() {
  auto* win = static_cast<SDL_Window*>(window_);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(win, &w, &h);
  glViewport(0, 0, w, h);
  glClearColor(0.55f, 0.75f, 0.95f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(win);
}

void Window::WaitForNextFrame(std::chrono::steady_clock::duration spent) {
  auto budget = std::chrono::microseconds(16667);
  if (spent < budget) std::this_thread::sleep_for(budget - spent);
}

}  // namespace pt
