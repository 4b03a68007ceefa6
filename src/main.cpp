// The process entry: everything starts in run_app.
#include "app/run_app.hpp"

int main() { vellumio::program_entry(); }
