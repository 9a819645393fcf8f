// The seminar program: no arguments, no input; the report "lect0101.txt" is its output.
#include "driver/seminar.hpp"

int main() { return RunSeminar(); }
