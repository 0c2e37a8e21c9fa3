// The game window in a real X display (a private Xvfb server, no window manager): F11 into full screen and F11 back
// out, pressed as key events through the window's own event handling, and after each change the
// size the frames are drawn at is the window's size in pixels. SDL's offscreen driver keeps its
// size across full screen, so only a real display shows whether the size is read again.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "support/Required.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/sdl/SdlGpuContext.h"
#include "platform/sdl/SdlWindow.h"

#include "window/XWindowSize.h"

extern char** environ;

namespace pt::test {
namespace {

constexpr int kScreenW = 1280, kScreenH = 1024;

// An Xvfb server on the first free display, which it reports through a pipe (-displayfd).
class Xvfb {
 public:
  ~Xvfb() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int st = 0;
      ::waitpid(pid_, &st, 0);
    }
  }
  // The display name (":N"), or "" with `why` set.
  std::string Start(std::string& why) {
    const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
    std::string exe;
    for (const char* c : candidates)
      if (::access(c, X_OK) == 0) exe = c;
    if (exe.empty()) {
      why = "Xvfb (scripts/bootstrap installs it)";
      return "";
    }
    int fds[2];
    if (::pipe(fds) != 0) {
      why = "pipe";
      return "";
    }
    const std::string screen = std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
    std::vector<std::string> args{exe, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      pid_ = -1;
      ::close(fds[0]);
      why = "Xvfb that starts";
      return "";
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, 10000) > 0) {
      char c = 0;
      if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    ::close(fds[0]);
    if (number.empty()) why = "Xvfb display";
    return number.empty() ? "" : ":" + number;
  }

 private:
  pid_t pid_ = -1;
};

void PressF11() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = SDLK_F11;
  e.key.keysym.scancode = SDL_SCANCODE_F11;
  SDL_PushEvent(&e);
}

TEST(WindowResize, FullScreenAndBackDrawAtTheWindowsSize) {
  Xvfb server;
  std::string why;
  const std::string display = server.Start(why);
  if (display.empty()) PT_SKIP_WITHOUT(why);  // skipped, or failed where drawing is required (CI)
  ::setenv("DISPLAY", display.c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);

  Engine engine;
  std::string error;
  std::unique_ptr<Window> window = OpenSdlWindow(WindowOptions{720, 1280, false, false}, error);
  if (!window) PT_SKIP_WITHOUT("GL ES 3 window on " + display + " (" + error + ")");
  auto& gpu = static_cast<SdlGpuContext&>(window->Context());  // the SDL window's own context
  auto* sdl = static_cast<SDL_Window*>(gpu.NativeWindow());
  ASSERT_NE(sdl, nullptr);
  std::cout << "GL renderer: " << gpu.RendererName() << "\n";

  // Pumps the window's events (and shows frames) until `done` holds or 5 s have passed; then
  // a further half second, so late size events are handled too.
  auto pumpUntil = [&](const std::function<bool()>& done) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::seconds(5);
    bool ok = false;
    while (Clock::now() < end && !(ok = done())) {
      window->PumpEvents(engine);
      window->Present(engine);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (int i = 0; i < 50; ++i) {
      window->PumpEvents(engine);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ok;
  };
  auto windowPixels = [&] {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl, &w, &h);
    return std::make_pair(w, h);
  };
  // The window's size as the X server has it: what the player sees. This server runs no window
  // manager, which would carry out a full-screen request: the game fills the screen itself, so
  // in full screen too the X window, SDL's size and the frames drawn must agree.
  auto xPixels = [&] { return XWindowSize(sdl); };
  auto drawn = [&] { return std::make_pair(gpu.DrawableWidth(), gpu.DrawableHeight()); };

  pumpUntil([&] { return (SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN) != 0; });
  const auto windowed = windowPixels();
  ASSERT_LT(windowed.second, kScreenH) << "the window starts smaller than the screen";
  EXPECT_EQ(drawn(), windowed);
  EXPECT_EQ(drawn(), xPixels());

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    PressF11();
    EXPECT_TRUE(pumpUntil([&] { return gpu.Fullscreen() && windowPixels() == std::make_pair(kScreenW, kScreenH); }))
        << "full screen never filled the screen: " << windowPixels().first << " x " << windowPixels().second;
    EXPECT_EQ(drawn(), std::make_pair(kScreenW, kScreenH))
        << "full screen draws at " << drawn().first << " x " << drawn().second;
    EXPECT_TRUE(pumpUntil([&] { return xPixels() == std::make_pair(kScreenW, kScreenH); }))
        << "the X window stayed " << xPixels().first << " x " << xPixels().second
        << ": a frame of the screen's size shows cut and zoomed in it";
    PressF11();
    EXPECT_TRUE(pumpUntil([&] { return !gpu.Fullscreen() && windowPixels() == windowed; }))
        << "the window never came back to " << windowed.first << " x " << windowed.second << " (the X window is "
        << xPixels().first << " x " << xPixels().second << "): " << windowPixels().first << " x "
        << windowPixels().second;
    EXPECT_EQ(drawn(), windowed) << "back in the window, frames are drawn at " << drawn().first << " x "
                                 << drawn().second;
    EXPECT_EQ(drawn(), xPixels()) << "the X window is " << xPixels().first << " x " << xPixels().second;
  }
  window.reset();
}

}  // namespace
}  // namespace pt::test
