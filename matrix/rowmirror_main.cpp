/*
 * Runs the rowmirror dialogue; the runner's result is the exit status.
 */
#include "matrix_programs.h"

int main() { return console::RunConsoleProgram(matrix::Rowmirror); }
