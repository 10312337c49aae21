/*
 * Runs the matvec dialogue; the runner's result is the exit status.
 */
#include "programs.h"

int main() { return console::RunConsoleProgram(matrix::Matvec); }
