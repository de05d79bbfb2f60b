// Another program on the same history file, for the tests that share one between processes:
//   history_peer record FILE KEYWORD   records a complete run of KEYWORD
//   history_peer list FILE             prints the keyword of every run, oldest first
// Exit status 0 on success, 1 when the store fails (the message on stderr), 2 for bad usage.
#include <cstdio>
#include <iostream>
#include <string>

#include "history/history_store.h"

int main(int argc, char** argv) {
    using jdrank::history::HistoryStore;
    const std::string command = argc > 2 ? argv[1] : "";
    if (!(command == "record" && argc == 4) && !(command == "list" && argc == 3)) {
        std::cerr << "usage: history_peer record FILE KEYWORD | list FILE\n";
        return 2;
    }
    auto store = HistoryStore::Open(argv[2]);
    if (!store) {
        std::cerr << store.error() << '\n';
        return 1;
    }
    if (command == "record") {
        const auto id = store->Record({.keyword = argv[3], .shop = "s", .complete = true});
        if (!id)
            std::cerr << id.error() << '\n';
        return id ? 0 : 1;
    }
    const auto runs = store->Runs();
    if (!runs) {
        std::cerr << runs.error() << '\n';
        return 1;
    }
    for (const auto& run : runs.value())
        std::cout << run.keyword << '\n';
    return 0;
}
