/*
 * Hands the command line, program name first, unchanged to runTool.
 */
#include "cli/Tool.h"

int main(int argc, char** argv) {
    return hbk::runTool({argv, argv + argc});
}
