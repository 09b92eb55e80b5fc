// The floor under the game's first frame: the least a full-screen ncurses program does
// before its first line shows (the locale, initscr, one line, refresh). It waits for a
// key, so the measurement ends it as it ends the game.
#include <curses.h>

#include <clocale>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  mvaddstr(0, 0, "The first line of a minimal ncurses program");
  refresh();
  getch();
  endwin();
  return 0;
}
