#include "app/App.h"

#ifdef __ANDROID__
// SDL's activity starts the game through SDL_main (what SDL_main.h renames main to).
extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char** argv) { return pt::RunApp(argc, argv); }
#else
int main(int argc, char** argv) { return pt::RunApp(argc, argv); }
#endif
