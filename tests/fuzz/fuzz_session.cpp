// libFuzzer target for the session file: bytes read as a file (and, when
// they read, written and read again to the same session), the engine's
// history stream of a tab without its form text, and one page state
// without its form fields. Built by -DORVEXA_FUZZ=ON with clang;
// tests/fuzz/run.sh builds and runs it.
//
// Input: one byte that picks what is fuzzed (by its value modulo 3), then
// the bytes.
#include "fuzzcheck.h"
#include "session/sessionfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0: {
        QString why;
        const std::optional<SavedSession> session = SessionFile::decode(bytes, &why);
        check(session || !why.isEmpty(), "refused without a reason");
        if (session) {
            check(session->tabs.isEmpty() || (session->current >= 0 && session->current < session->tabs.size()),
                  "the tab shown is not one of the tabs");
            // Written, the same file again (QUrl may write an address in
            // another form than it read it: "#" in a fragment as "%23").
            const QByteArray written = SessionFile::encode(*session);
            const std::optional<SavedSession> again = SessionFile::decode(written, &why);
            check(again && SessionFile::encode(*again) == written, "a session written does not read back the same");
        }
        break;
    }
    case 1: {
        // The state of a page is pushed by the page: any bytes reach this
        // when the session is saved.
        SessionFile::withoutFormText(bytes);
        break;
    }
    default:
        if (const std::optional<QByteArray> clean = SessionFile::withoutFormState(bytes)) {
            // Blanked where it lies: the same size, and every byte that
            // changed is now a zero.
            check(clean->size() == bytes.size(), "a cleaned page state changed its size");
            for (qsizetype i = 0; i < bytes.size(); ++i)
                check(clean->at(i) == bytes.at(i) || clean->at(i) == 0, "a byte of a page state changed to another");
        }
        break;
    }
    return 0;
}
