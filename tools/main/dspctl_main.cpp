// dspctl: the console's command-line companion.
#include "tools/CDspctl.h"

int main(int argc, char** argv) {
    return CDspctl::Run(argc, argv);
}
