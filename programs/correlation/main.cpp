// osoukan N: the correlation and variance-covariance matrices of setting N
// of NAME.ANA.
#include "programs/correlation/soukan.h"

int main(int argc, char** argv) { return olv::corr_main(argc, argv); }
