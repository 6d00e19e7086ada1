/*
 * Builds the global application object, then main enters AfxWinMain.
 */
#include "shell/MainApp.h"

CMainApp theApp("Orvenly");

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
