#pragma once
// What the browser build's page reaches in the running game: the page's hide and show (the
// focus save point, run at once: a hidden page gets no frames) and small queries of the
// game's state and of where a UI element is, for the page's tests; its end tells the page the game has ended. A no-op
// in every other build.
namespace pt {

class Engine;

class WebPage {
 public:
  explicit WebPage(Engine& engine);
  ~WebPage();
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;
};

}  // namespace pt
