// terminal_database.cpp: tic, into directories removed at the end.

#include "terminal_database.h"

#include "files.h"
#include "process.h"
#include "time_limits.h"

// The databases made, removed with their contents when the test process ends.
static std::vector<std::string> &Databases()
{
    struct Made {
        std::vector<std::string> paths;
        ~Made()
        {
            for (const std::string &path : paths) {
                RemoveTree(path);
            }
        }
    };
    static Made made;
    return made.paths;
}

std::vector<std::string> OwnTerminalType(const std::string &description)
{
    const std::string directory = MakeTemporaryDirectory("terminfo");
    if (directory.empty()) {
        return {};
    }
    Databases().push_back(directory);
    const std::string source = directory + "/types.src";
    const std::string name = description.substr(0, description.find_first_of("|,"));
    if (!WriteTextFile(source, description) ||
        !RunToEnd({"tic", "-x", "-o", directory, source}, {}, AnswerLimitSeconds)) {
        return {};
    }
    return {"TERMINFO=" + directory, "TERM=" + name};
}
