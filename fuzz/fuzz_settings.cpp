// libFuzzer target for the stored-settings reader: any bytes must give either
// "damaged" with a reason or a set of good entries -- never a crash or a throw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::map<std::string, eng::Settings::Value> values;
    std::string skipped, problem;
    bool ok = eng::Settings::parse(bytes, values, skipped, problem);
    if (!ok && (problem.empty() || !values.empty())) std::abort();  // damaged: a reason, no values
    if (ok && !problem.empty()) std::abort();
    return 0;
}
