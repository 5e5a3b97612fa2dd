// libFuzzer target for what a second start of the program sends over the
// hand-off socket: any bytes read as its message, and an address read sent
// again to the same address. Built by -DORVEXA_FUZZ=ON with clang;
// tests/fuzz/run.sh builds and runs it.
#include "fuzzcheck.h"
#include "app/handoff.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray message(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QUrl> address = HandOff::read(message);
    if (!address)
        return 0;
    // Only a raise, or an address the program opens.
    check(address->isEmpty() || HandOff::isOpenable(*address), "an address read that is not opened");
    // Sent again, it reads as what it is encoded as (QUrl may write what it
    // read in another form: "#" in a fragment as "%23").
    const std::optional<QUrl> again = HandOff::read(HandOff::message(*address));
    check(again && again->toEncoded() == address->toEncoded(), "an address sent again reads as another");
    return 0;
}
