// The torv program. Start-up and the game flow are built up in frame/; for
// now the program only reports that it has nothing to show yet.
#include "frame/fatal.h"

int main() {
    hibakiir("torv: the game is not built yet.");
}
