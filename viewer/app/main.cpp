// Corvina, the viewer of TLC drawings.
#include "viewer/app/app/corvina_app.h"

int main(int argc, char** argv)
{
    return corvina::app::corvina_main(argc, argv);
}
