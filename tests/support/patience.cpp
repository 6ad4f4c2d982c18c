/*
 * Picks the wait multiplier once per process: a positive QRDECL_TEST_PATIENCE wins, otherwise the
 * build's sanitizer check chooses between the two constants.
 */
#include "support/patience.h"

#include <QtGlobal>

namespace {

constexpr int kSanitizerPatience = 6;
constexpr int kPatience = 2;

constexpr int BuildPatience() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return kSanitizerPatience;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return kSanitizerPatience;
#else
    return kPatience;
#endif
#else
    return kPatience;
#endif
}

}  // namespace

int Patience() {
    // A zero, negative or unparsable value falls back to the build's choice; the static ignores
    // later changes to the variable.
    static const int patience = [] {
        bool ok = false;
        const int set = qEnvironmentVariableIntValue("QRDECL_TEST_PATIENCE", &ok);
        return ok && set > 0 ? set : BuildPatience();
    }();
    return patience;
}
