// caca_drivers.cpp: asks the libcaca in the process for its drivers.

#include "caca_drivers.h"

#include <dlfcn.h>
#include <strings.h>

#include <cstdlib>

constexpr const char *ChosenDriverSetting = "CACA_DRIVER";
constexpr const char *Libcaca = "libcaca.so.0";
// Its list: pairs of a driver's name and its description, ended by a null.
constexpr const char *DriverList = "caca_get_display_driver_list";
using DriverListFunction = const char *const *(*)();

bool ChosenCacaDriverIsMissing()
{
    const char *chosen = std::getenv(ChosenDriverSetting);
    if (chosen == nullptr || chosen[0] == '\0') {
        return false;
    }
    void *library = dlopen(Libcaca, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        return false;
    }
    const auto list = reinterpret_cast<DriverListFunction>(dlsym(library, DriverList));
    bool missing = false;
    if (list != nullptr && list() != nullptr) {
        missing = true;
        for (const char *const *driver = list(); driver[0] != nullptr; driver += 2) {
            if (strcasecmp(driver[0], chosen) == 0) {
                missing = false;
            }
        }
    }
    dlclose(library);
    return missing;
}
