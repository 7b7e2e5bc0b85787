// okihon N: basic statistics of setting N of NAME.ANA.
#include "programs/basic_statistics/kihon.h"

int main(int argc, char** argv) { return olv::basic_main(argc, argv); }
