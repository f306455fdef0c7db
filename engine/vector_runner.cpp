// Runs one engine vector: reads NAME.trf, pairs it through the exported C interface and compares
// the reply byte for byte with NAME.expected. Exit code 0 when they agree.
#include "engine/engine_api.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

bool readFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: bv_engine_vector PATH/NAME (without extension)\n";
        return 2;
    }
    const std::string base = argv[1];
    std::string input;
    std::string expected;
    if (!readFile(base + ".trf", input) || !readFile(base + ".expected", expected)) {
        std::cerr << "cannot read " << base << ".trf or .expected\n";
        return 2;
    }
    char* reply = bv_pair(input.c_str());
    if (reply == nullptr) {
        std::cerr << "bv_pair returned no reply\n";
        return 1;
    }
    const std::string got = reply;
    bv_free(reply);
    if (got == expected) {
        return 0;
    }
    std::cerr << "expected:\n" << expected << "got:\n" << got;
    return 1;
}
