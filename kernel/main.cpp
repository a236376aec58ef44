#include "kernel/crc.h"

int main() {
  bkInitCRCTable();
  return 0;
}
