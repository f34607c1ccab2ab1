// PayloadError: the hard failure of the payload codec. A payload component
// that is not a number of the required form, or whose value does not fit the
// type, throws it; the message dispatcher catches it, logs its message once at
// error level and the running command ends there. Refusals that are only
// logged (a wrong component count, a boolean that is neither word) never
// throw.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace siteview {

class PayloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // "not a number:" followed by the component exactly as it was received.
    static PayloadError NotANumber(std::string_view component) {
        return PayloadError("not a number:" + std::string(component));
    }

    // "does not fit the type:" followed by the component as it was received.
    static PayloadError DoesNotFit(std::string_view component) {
        return PayloadError("does not fit the type:" + std::string(component));
    }
};

}  // namespace siteview
