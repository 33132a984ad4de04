// Stored secrets come from keychains and token files that other programs write.
#include "status/sign_in.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString stored = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const AgyAuth auth = SignIn::parse(stored);
    // Nothing about an account can be known without a sign-in.
    if (!auth.loggedIn && (auth.email || auth.plan))
        std::abort();
    // Surrounding white space never changes the answer.
    if (!(SignIn::parse(QStringLiteral(" \n") + stored + QStringLiteral("\r\n")) == auth))
        std::abort();
    return 0;
}
