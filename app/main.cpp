// Entry of the game program. The window application arrives with the shell;
// until then the program starts and ends cleanly.
#include <cstdio>

int main() {
    std::puts("tarvo_release: the window application is not built yet.");
    return 0;
}
