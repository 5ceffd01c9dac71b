/*
 * Prints one line through iostream and exits with status 0.
 */
#include <iostream>

int main() {
  std::cout << "hello" << std::endl;
  return 0;
}
