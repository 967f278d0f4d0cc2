// The program's table of settings (app/sdl_settings.h) and the texts that
// must name its settings: the manual page, which tells a user what the
// program sets in their environment, and the docs, which say why.

#include "sdl_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

static std::string ReadText(const std::filesystem::path &path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(SettingsTable, EverySettingIsNamedInTheManualPageAndTheDocs)
{
    const std::filesystem::path source = SOURCE_DIRECTORY;
    const std::string manualPage = ReadText(source / "data" / "gradient-window.1.in");
    ASSERT_FALSE(manualPage.empty()) << "cannot read the manual page's source";
    std::string docs;
    for (const auto &entry : std::filesystem::directory_iterator(source / "docs")) {
        if (entry.path().extension() == ".md") {
            docs += ReadText(entry.path());
        }
    }
    ASSERT_FALSE(docs.empty()) << "cannot read the docs";
    for (const SdlSetting &setting : SdlSettings) {
        EXPECT_NE(manualPage.find(setting.name), std::string::npos)
            << "the manual page (data/gradient-window.1.in) does not name " << setting.name;
        EXPECT_NE(docs.find(std::string("`") + setting.name), std::string::npos)
            << "no doc in docs/ names `" << setting.name << "`";
    }
}
