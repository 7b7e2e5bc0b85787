// olv_h: the variable-definition program.
#include "platform/console.h"
#include "programs/variables/vardef.h"

int main() {
  pc98::platform_start();
  return olv::vardef_main();
}
