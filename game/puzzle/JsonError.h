// JsonError: what goes wrong when level or saved-game JSON is read, with enough detail to fix the file.
#pragma once

#include <stdexcept>
#include <string>

// Base of both errors, for callers that only need to know the data could not be used.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text is not JSON at all. The reader's own message says where it stopped.
class JsonSyntaxError : public JsonError {
public:
    // source: what was read ("Levels/L1"), may be empty.
    JsonSyntaxError(std::string readerMessage, std::string source);
    const std::string& ReaderMessage() const { return readerMessage_; }
    const std::string& Source() const { return source_; }

private:
    std::string readerMessage_;
    std::string source_;
};

// The text is larger or deeper than any level or saved game could be; it was not read.
class JsonTooLargeError : public JsonError {
public:
    JsonTooLargeError(std::string reason, std::string source);
};

// The JSON is fine but a value does not fit the field it is read into. The message is
// "<source>: <path>: <problem>", e.g.
//   Levels/L7: startCellsInfo[3].hexInfo.currentRotation: "top" is not a direction
class JsonMappingError : public JsonError {
public:
    // path: where the value sits, empty for the whole document.
    JsonMappingError(std::string path, std::string problem, std::string source = {});
    const std::string& Path() const { return path_; }
    const std::string& Problem() const { return problem_; }
    const std::string& Source() const { return source_; }

private:
    std::string path_;
    std::string problem_;
    std::string source_;
};
