#include "app/ConfigApp.h"

int main(int argc, char** argv) {
    CConfigApp app;
    return app.Run(argc, argv);
}
