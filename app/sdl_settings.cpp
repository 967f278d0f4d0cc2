// sdl_settings.cpp: makes the settings of the table in sdl_settings.h, each by
// its rule, and takes the drawing settings back.

#include "sdl_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

// Where libdbus finds the session's bus without being told its address.
constexpr const char *RuntimeDirectorySetting = "XDG_RUNTIME_DIR";
constexpr const char *BusInRuntimeDirectory = "/bus";
// The renderer under which the rows of DrawingInSoftwareAlone are made.
constexpr const char *RendererSetting = "SDL_RENDER_DRIVER";
constexpr const char *SoftwareRenderer = "software";

static bool IsUnsetOrEmpty(const char *setting)
{
    const char *value = std::getenv(setting);
    return value == nullptr || value[0] == '\0';
}

// Whether the session has a message bus that libdbus finds without being
// told its address: "bus" in the runtime directory, taken as libdbus takes
// it, a socket of this user's itself (not through a link). Anything else
// there libdbus passes over, and then starts a bus daemon of its own for the
// display, which outlives the program.
static bool RuntimeDirectoryHasBus()
{
    const char *directory = std::getenv(RuntimeDirectorySetting);
    if (directory == nullptr || directory[0] == '\0') {
        return false;
    }
    char bus[PATH_MAX];
    const int length = std::snprintf(bus, sizeof bus, "%s%s", directory, BusInRuntimeDirectory);
    struct stat status = {};
    return length > 0 && static_cast<size_t>(length) < sizeof bus && lstat(bus, &status) == 0 &&
           S_ISSOCK(status.st_mode) && status.st_uid == getuid();
}

// The class the user gave in any class setting of the table, else the
// table's own.
static const char *ChosenWindowClass()
{
    const char *own = nullptr;
    for (const SdlSetting &setting : SdlSettings) {
        if (setting.rule != SettingRule::WindowClass) {
            continue;
        }
        if (!IsUnsetOrEmpty(setting.name)) {
            return std::getenv(setting.name);
        }
        if (own == nullptr) {
            own = setting.value;
        }
    }
    return own;
}

// Whether the renderer is the software one and the user named no setting of
// the DrawingInSoftwareAlone rows.
static bool SoftwareAloneDraws()
{
    const char *renderer = std::getenv(RendererSetting);
    if (renderer == nullptr || std::strcmp(renderer, SoftwareRenderer) != 0) {
        return false;
    }
    return std::none_of(std::begin(SdlSettings), std::end(SdlSettings),
                        [](const SdlSetting &setting) {
                            return setting.rule == SettingRule::DrawingInSoftwareAlone &&
                                   std::getenv(setting.name) != nullptr;
                        });
}

// Whether the rule of a row holds at this start, for the rules that ask
// nothing of the other rows.
static bool RuleHolds(SettingRule rule, bool textShows, bool drawingOnX11)
{
    switch (rule) {
    case SettingRule::Always:
        return true;
    case SettingRule::WithoutSessionBus:
        return !RuntimeDirectoryHasBus();
    case SettingRule::WithoutTextTerminal:
        return !textShows;
    case SettingRule::Drawing:
        return drawingOnX11;
    case SettingRule::WindowClass:
    case SettingRule::DrawingInSoftwareAlone:
        break;
    }
    return false;
}

MadeSettings MakeSdlSettings(bool textShows, bool drawingOnX11)
{
    MadeSettings made;
    // setenv may overwrite what getenv handed out: the class is copied first.
    char *windowClass = strdup(ChosenWindowClass());
    // Asked once, after the renderer's row and before any of its own rows is
    // made, since each of those names something of OpenGL.
    bool softwareAloneAsked = false;
    bool softwareAlone = false;
    for (size_t row = 0; row < SdlSettingCount; ++row) {
        const SdlSetting &setting = SdlSettings[row];
        const bool unset = std::getenv(setting.name) == nullptr;
        const char *value = setting.value;
        bool holds = false;
        if (setting.rule == SettingRule::WindowClass) {
            holds = windowClass != nullptr && IsUnsetOrEmpty(setting.name);
            value = windowClass;
        } else if (setting.rule == SettingRule::DrawingInSoftwareAlone) {
            if (!softwareAloneAsked) {
                softwareAlone = drawingOnX11 && SoftwareAloneDraws();
                softwareAloneAsked = true;
            }
            holds = softwareAlone && unset;
        } else {
            // The text driver's over the user's too (its rule says why).
            const bool overTheUsers = setting.rule == SettingRule::WithoutTextTerminal;
            holds = (unset || overTheUsers) && RuleHolds(setting.rule, textShows, drawingOnX11);
        }
        made.made[row] = holds && setenv(setting.name, value, 1) == 0;
    }
    std::free(windowClass);
    return made;
}

bool TakeBackDrawingSettings(MadeSettings *made)
{
    bool taken = false;
    for (size_t row = 0; row < SdlSettingCount; ++row) {
        const SettingRule rule = SdlSettings[row].rule;
        if (made->made[row] &&
            (rule == SettingRule::Drawing || rule == SettingRule::DrawingInSoftwareAlone)) {
            unsetenv(SdlSettings[row].name);
            made->made[row] = false;
            taken = true;
        }
    }
    return taken;
}
