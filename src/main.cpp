// The program's entry point: everything happens in the start-up of module kro.
#include "kro.h"

int main(int argc, char* argv[])
{
    return KroMain(argc, argv);
}
