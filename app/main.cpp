// Entry of the game program.
#include "ProgramBody.h"

int main() { return kx::cells_game_application::main(nullptr); }
