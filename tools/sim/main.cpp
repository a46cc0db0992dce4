// colour-reflex-sim: plays the game without a window, one command a line from a script or
// standard input, answering every print at once with one line of JSON.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "menus/game.h"
#include "tools/sim/runner.h"

namespace {

int usage(std::ostream& out = std::cerr) {
    out << "usage: colour-reflex-sim [--save-dir DIR] [--seed N] [SCRIPT]\n"
           "One command a line, from SCRIPT or standard input:\n";
    for (const sim::Command& command : sim::commands())
        out << "  " << sim::command_usage(command) << "\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string save_dir, script;
    std::uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--save-dir" && i + 1 < argc) {
            save_dir = argv[++i];
        } else if (arg == "--seed" && i + 1 < argc) {
            char* end = nullptr;
            seed = std::strtoull(argv[++i], &end, 10);
            if (*end != '\0') return usage();
        } else if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else if (script.empty()) {
            script = arg;
        } else {
            return usage();
        }
    }

    // Without --save-dir the records go to a fresh folder that is removed at the end.
    bool temporary = false;
    if (save_dir.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "colour-reflex-XXXXXX").string();
        std::vector<char> name(pattern.c_str(), pattern.c_str() + pattern.size() + 1);
        if (!::mkdtemp(name.data())) {
            std::cerr << "colour-reflex-sim: cannot make a temporary save folder\n";
            return 1;
        }
        save_dir = name.data();
        temporary = true;
    }

    // A folder that cannot be made leaves the records in memory; the game plays on.
    std::error_code unmade;
    std::filesystem::create_directories(save_dir, unmade);

    std::ifstream file;
    if (!script.empty()) {
        file.open(script);
        if (!file) {
            std::cerr << "colour-reflex-sim: cannot read " << script << "\n";
            return 2;
        }
    }
    std::istream& in = script.empty() ? std::cin : file;

    {
        sim::Runner runner(menus::game(), save_dir, seed);
        std::string line;
        while (!runner.finished() && std::getline(in, line)) {
            if (auto answer = runner.run(line)) {
                std::cout << *answer << '\n';
                std::cout.flush();
            }
        }
        runner.finish();
    }
    if (temporary) {
        std::error_code ignored;
        std::filesystem::remove_all(save_dir, ignored);
    }
    return 0;
}
