// ImportError, NetworkError: the failures a glTF import raises.
//
// Every failure of the importer and its loaders is thrown as an ImportError
// whose message is the one line the log shows. A NetworkError is the kind a
// caller may retry: an HTTP status of 400 or more, or a transport failure
// (refused, reset, timed out). Everything else (a missing or unreadable file,
// a malformed URL, a download over the size cap, an invalid model) is a plain
// ImportError.
#pragma once

#include <stdexcept>
#include <string>

namespace siteview {

class ImportError : public std::runtime_error {
public:
    explicit ImportError(const std::string& message) : std::runtime_error(message) {}
};

class NetworkError : public ImportError {
public:
    explicit NetworkError(const std::string& message) : ImportError(message) {}
};

}  // namespace siteview
