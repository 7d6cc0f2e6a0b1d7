// updater: unpacks a downloaded update over the application folder, starts the application
// again and leaves a cleanup script behind. Started by the application with four arguments:
// update archive, folder to unpack into, program to start again, language code.
#include "updater/platform.h"
#include "updater/run.h"

int main(int argc, char** argv) {
    namespace updater = velmo::updater;
    updater::platform::bind_missing_standard_streams();
    updater::run_updater(updater::platform::arguments(argc, argv), updater::system_services());
    // A failed update has been reported; the application that started us expects nothing back.
    return 0;
}
