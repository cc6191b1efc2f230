// JsonError: messages of the JSON reading errors.
#include "game/puzzle/JsonError.h"

namespace {

// Builds the text handed to std::runtime_error, joining source, path and problem with ": " and
// dropping an empty source or path with its separator, so a bare problem stands alone.
std::string Join(const std::string& source, const std::string& path, const std::string& problem) {
    std::string message;
    if (!source.empty()) message += source + ": ";
    if (!path.empty()) message += path + ": ";
    return message + problem;
}

} // namespace

JsonSyntaxError::JsonSyntaxError(std::string readerMessage, std::string source)
    : JsonError(Join(source, {}, "not valid JSON: " + readerMessage)),
      readerMessage_(std::move(readerMessage)),
      source_(std::move(source)) {}

JsonTooLargeError::JsonTooLargeError(std::string reason, std::string source)
    : JsonError(Join(source, {}, "refused unread: " + reason)) {}

// Join copies what it needs while the base is constructed, before the members, so moving the
// strings afterwards cannot empty the message.
JsonMappingError::JsonMappingError(std::string path, std::string problem, std::string source)
    : JsonError(Join(source, path, problem)),
      path_(std::move(path)),
      problem_(std::move(problem)),
      source_(std::move(source)) {}
