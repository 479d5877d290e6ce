// start.cpp: the process entry; everything else lives in the library so the
// unit tests link the real driver too.
#include "driver/main.h"

int main(int argc, char **argv)
{
	return vorn_main(argc, argv);
}
