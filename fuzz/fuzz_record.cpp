// libFuzzer target for the run-record reader: any bytes must give either a
// record, whose options the program then takes back, or one RecordError /
// BadArgument naming what is wrong -- never a crash, a hang or another throw.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CommandLine.h"
#include "replay/RunRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        eng::RunReplay rp = eng::RunReplay::fromText(bytes, "fuzz.rec");
        pizza::Args args;
        pizza::takeRecordedOptions(args, rp.header().options);
    } catch (const eng::RecordError&) {
    } catch (const pizza::BadArgument&) {
    }
    return 0;
}
