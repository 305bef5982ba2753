/*
 * Runs RunLab on the standard streams and exits with its status.
 */
#include <iostream>

#include "lab/cli.h"

int main(int argc, char** argv) {
  return gravlet::lab::RunLab(argc, argv, std::cin, std::cout, std::cerr);
}
