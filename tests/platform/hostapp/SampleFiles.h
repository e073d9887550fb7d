#pragma once

#include <cstdlib>
#include <string>

namespace NOL::TEST {

// A sample file of the host application's tests.
inline std::string hostAppSample(const std::string& name) {
    const char* data = std::getenv("NOL_TEST_DATA");
    return std::string(data ? data : "tests/data") + "/hostapp/" + name;
}

} // namespace NOL::TEST
