/*
 * Runs the Maxfind dialogue through console::RunConsoleProgram, whose result becomes the exit
 * status.
 */
#include "arrays_programs.h"

int main() { return console::RunConsoleProgram(arrays::Maxfind); }
