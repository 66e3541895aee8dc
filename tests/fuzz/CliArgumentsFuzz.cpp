// The terminal front end's command-line parser on any arguments: the fuzzer's bytes split
// at each zero byte into the arguments after the program name.
#include "CliRequest.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QStringList arguments;
    const char* text = reinterpret_cast<const char*>(data);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            arguments << QString::fromLocal8Bit(text + start, static_cast<int>(i - start));
            start = i + 1;
        }
    }
    CliRequest request;
    QString error;
    if (CliRequest::parse(arguments, request, error)) {
        // A request taken is whole: a dump names its file and a console.
        if (request.command == CliRequest::Command::Dump && (request.outputFile.isEmpty() || !request.console)) {
            __builtin_trap();
        }
    } else if (error.isEmpty()) {
        __builtin_trap();  // a refusal always says why
    }
    return 0;
}
