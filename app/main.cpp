// karu-player: plays a game made with the KARU RPG construction kit.
#include <cstdio>

int main(int argc, char** argv) {
  const char* folder = argc > 1 ? argv[1] : "(the demo game)";
  std::fprintf(stderr,
               "karu-player: the engine foundation is built, but game start-up is not there yet.\n"
               "Cannot play %s: no window, no game loop.\n",
               folder);
  return 2;
}
