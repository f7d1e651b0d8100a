// The program's entry; the arguments go to the Qt application unchanged.
#include "gui/startup.h"

int main(int argc, char** argv) { return kestrova::run_kestrova(argc, argv); }
