// Makes the game's demo data from the readable sources in data_src/.
//
//   demo_data <data_src folder> <program folder>
//
// Writes "data/" (the archive and the disk folders), "screenbranding/" and
// the option files into the program folder; stops on the first fault in the
// sources, naming it.
#include "Generator.h"

#include <chrono>
#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: demo_data <data_src folder> <program folder>\n";
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    try {
        demo_data::DataSet data;
        for (const demo_data::Step& step : demo_data::steps()) {
            try {
                step.run(argv[1], data);
            } catch (const std::exception& e) {
                throw demo_data::DataError(std::string(step.name) + ": " + e.what());
            }
        }
        data.check_references();
        data.write(argv[2], "tarvo.bzs");
    } catch (const std::exception& e) {
        std::cerr << "demo_data: " << e.what() << "\n";
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "demo_data: made the demo data in " << seconds << " s\n";
    return 0;
}
