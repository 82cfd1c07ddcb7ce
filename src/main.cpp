/*
 * Starts the application and returns its result as the exit code.
 */
#include "app/Application.h"

int main(int argc, char **argv) { return tesmyr::runApplication(argc, argv); }
